#include "cli/Report.h"

#include "cli/ByteText.h"
#include "cli/Hints.h"
#include "os/StandardStreams.h"
#include "platform/SystemError.h"

#include <charconv>
#include <iterator>
#include <string_view>
#include <vector>

namespace ordwell::cli {
namespace {

void AppendNumber(std::string& text, std::int32_t value)
{
    char digits[16];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    text.append(digits, end);
}

// Hands a whole line to the stream's buffer, past what the stream does for
// formatted output: a line not taken whole leaves the stream failed, as
// writing it through the stream would.
void WriteLine(std::ostream& out, const std::string& line)
{
    const auto size = static_cast<std::streamsize>(line.size());
    if (!out || out.rdbuf()->sputn(line.data(), size) != size)
        out.setstate(std::ios::badbit);
}

// The lines of an engine message, kept on one line of the report.
void AppendOneLine(std::string& text, const std::string& message)
{
    if (message.find('\n') == std::string::npos)
        AppendTerminalText(text, message);
    else
        AppendTerminalText(text, OneLine(message));
}

// What the summary says, a line each: how many tables ended how, how many
// folders could not be listed and how many indexes are not ok; then whether
// the run was interrupted, and what stopped it.
std::vector<std::string> SummaryLines(const Totals& totals)
{
    const auto counted = [](std::size_t count, const char* one, const char* more) {
        return std::to_string(count) + (count == 1 ? one : more);
    };
    std::string counts = counted(totals.Tables(), " table", " tables");
    const char* separator = ": ";
    for (const OutcomeRow& row : kOutcomes) {
        if (!row.table || totals.Of(row.outcome) == 0)
            continue;
        counts.append(separator).append(std::to_string(totals.Of(row.outcome))).append(" ").append(row.label);
        separator = ", ";
    }
    for (const OutcomeRow& row : kOutcomes)
        if (!row.table && totals.Of(row.outcome) > 0)
            counts.append("; ").append(counted(totals.Of(row.outcome), " folder ", " folders ")).append(row.label);
    if (totals.indexNotOk > 0)
        counts.append("; ").append(counted(totals.indexNotOk, " index", " indexes")).append(" not ok");
    for (const IndexOutcomeRow& row : kIndexOutcomes)
        if (totals.Of(row.outcome) > 0)
            counts.append("; ").append(counted(totals.Of(row.outcome), " index ", " indexes ")).append(row.label);
    std::vector<std::string> lines {counts + "."};
    if (totals.interrupted)
        lines.emplace_back("Interrupted: the tables after these were not examined.");
    if (totals.stoppedBy)
        lines.push_back("Stopped: " + OneLine(totals.stoppedBy->message));
    return lines;
}

// The JSON and TSV forms' words for the verdict and for what was done.
std::string_view IndexWord(TIndexVerdict verdict)
{
    return RowOf(verdict).word;
}

std::string_view RebuildWord(IndexOutcome outcome)
{
    return RowOf(outcome).word;
}

// The problems found in the index as the report lists them: those the check
// worded, then how many more it counted.
std::vector<std::string> IndexProblems(const TableLine& line)
{
    std::vector<std::string> problems = line.indexProblems;
    if (line.indexProblemCount > problems.size())
        problems.push_back("and " + std::to_string(line.indexProblemCount - problems.size()) + " more");
    return problems;
}

// For people: one line each, every byte that could upset a terminal escaped.
class TextReport : public Report {
public:
    explicit TextReport(std::ostream& out) : out_(out) {}

    void Line(const TableLine& line) override
    {
        // Built in one buffer kept from line to line: no text of its own.
        text_.clear();
        AppendTerminalText(text_, line.path);
        text_ += ": ";
        text_ += RowOf(line.outcome).text;
        bool details = false;
        const auto detail = [&](const char* label) {
            text_ += details ? ", " : " (";
            text_ += label;
            details = true;
        };
        const auto add = [&](const char* label, const std::optional<std::int32_t>& value) {
            if (value) {
                detail(label);
                AppendNumber(text_, *value);
            }
        };
        add("counter ", line.counter);
        add("last ", line.last);
        add("highest ", line.highest);
        add("new ", line.newCounter);
        if (line.mount && *line.mount != os::MountKind::Local) {
            detail("on ");
            text_ += MountDescription(*line.mount);
        }
        if (details)
            text_ += ')';
        if (!line.message.empty()) {
            text_ += ": ";
            AppendOneLine(text_, line.message);
        }
        if (line.index && *line.index != TIndexVerdict::Ok) {
            text_ += "; index ";
            text_ += RowOf(*line.index).text;
            text_ += ": ";
            if (!line.indexProblems.empty())
                AppendOneLine(text_, line.indexProblems.front());
            if (line.indexRebuild)
                Rebuild(line);
            else
                text_.append(" (").append(IndexHint()).append(")");
        }
        if (line.lockFile) {
            text_ += "; ";
            AppendTerminalText(text_, *line.lockFile);
            text_ += " lies beside it: a Paradox program has the table open, or had it open when it crashed";
        }
        text_ += '\n';
        WriteLine(out_, text_);
    }

    // The folder's path, the lock files in it and what they mean.
    void FolderNote(const TableLine& line) override
    {
        text_.clear();
        AppendTerminalText(text_, line.path);
        const char* separator = ": lock files ";
        for (const std::string& lockFile : line.lockFiles.value_or(std::vector<std::string>())) {
            text_ += separator;
            AppendTerminalText(text_, lockFile);
            separator = ", ";
        }
        text_ += ": ";
        AppendOneLine(text_, line.message);
        text_ += '\n';
        WriteLine(out_, text_);
    }

    void Summary(const Totals& totals, int) override
    {
        for (const std::string& line : SummaryLines(totals)) {
            text_.clear();
            AppendTerminalText(text_, line);
            text_ += '\n';
            WriteLine(out_, text_);
        }
    }

private:
    // What was done to the index: "; rebuilt (the old one kept as X.PX.old)",
    // "; not rebuilt: why".
    void Rebuild(const TableLine& line)
    {
        text_ += "; ";
        text_ += RowOf(*line.indexRebuild).text;
        if (line.keptIndex) {
            text_ += " (the old one kept as ";
            AppendTerminalText(text_, *line.keptIndex);
            text_ += ')';
        }
        if (!line.indexMessage.empty()) {
            text_ += ": ";
            AppendOneLine(text_, line.indexMessage);
        }
    }

    std::ostream& out_;
    std::string text_;
};

// One JSON object per line: one per table, then the summary. A name that is
// not UTF-8 is shown with U+FFFD and given exactly in base64 beside it.
class JsonReport : public Report {
public:
    explicit JsonReport(std::ostream& out) : out_(out) {}

    void Line(const TableLine& line) override
    {
        // Built in one buffer kept from line to line: no text of its own.
        json_.clear();
        json_ += line.folder ? "{\"type\":\"folder\"" : "{\"type\":\"table\"";
        AppendJsonBytesMember(json_, "path", line.path);
        json_ += ",\"result\":\"";
        json_ += RowOf(line.outcome).word;
        json_ += '"';
        Integer("counter", line.counter);
        Integer("last", line.last);
        Integer("highest", line.highest);
        Integer("new", line.newCounter);
        Name("field", line.field);
        json_ += ",\"version\":";
        Word(line.version, VersionName);
        json_ += ",\"encrypted\":";
        json_ += line.encrypted ? (*line.encrypted ? "true" : "false") : "null";
        json_ += ",\"mount\":";
        Word(line.mount, MountWord);
        json_ += ",\"index\":";
        Word(line.index, IndexWord);
        json_ += ",\"index_problems\":";
        if (line.index)
            Strings(IndexProblems(line));
        else
            json_ += "null";
        json_ += ",\"index_rebuild\":";
        Word(line.indexRebuild, RebuildWord);
        Name("index_kept", line.keptIndex);
        Text("index_message", line.indexMessage);
        json_ += ",\"lock_file\":";
        json_ += line.folder ? "null" : line.lockFile ? "true" : "false";
        json_ += ",\"lock_files\":";
        if (line.lockFiles)
            Strings(*line.lockFiles);
        else
            json_ += "null";
        Text("message", line.message);
        json_ += "}\n";
        WriteLine(out_, json_);
    }

    void Summary(const Totals& totals, int exitCode) override
    {
        out_ << "{\"type\":\"summary\",\"format\":1,\"tables\":" << totals.Tables();
        for (const OutcomeRow& row : kOutcomes)
            out_ << ",\"" << row.key << "\":" << totals.Of(row.outcome);
        out_ << ",\"index_not_ok\":" << totals.indexNotOk;
        for (const IndexOutcomeRow& row : kIndexOutcomes)
            out_ << ",\"" << row.key << "\":" << totals.Of(row.outcome);
        out_ << ",\"interrupted\":" << (totals.interrupted ? "true" : "false");
        if (totals.stoppedBy)
            out_ << ",\"stopped_by\":\"" << RowOf(totals.stoppedBy->reason).word
                 << "\",\"message\":" << JsonString(totals.stoppedBy->message);
        else
            out_ << ",\"stopped_by\":null,\"message\":null";
        out_ << ",\"exit_code\":" << exitCode << "}\n";
    }

private:
    // Problems found and names of lock files, which are ASCII but for
    // the letters' case.
    void Strings(const std::vector<std::string>& texts)
    {
        json_ += '[';
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (i)
                json_ += ',';
            AppendJsonString(json_, texts[i]);
        }
        json_ += ']';
    }

    // Raw bytes, with their base64 beside them where they are not UTF-8; null
    // without a value.
    void Name(const char* key, const std::optional<std::string>& bytes)
    {
        if (bytes) {
            AppendJsonBytesMember(json_, key, *bytes);
            return;
        }
        json_.append(",\"").append(key).append("\":null");
    }

    // A sentence for people; null when there is none.
    void Text(const char* key, const std::string& text)
    {
        json_.append(",\"").append(key).append("\":");
        if (text.empty())
            json_ += "null";
        else
            AppendJsonString(json_, text);
    }

    void Integer(const char* key, const std::optional<std::int32_t>& value)
    {
        json_ += ",\"";
        json_ += key;
        json_ += "\":";
        if (value)
            AppendNumber(json_, *value);
        else
            json_ += "null";
    }

    // The word for the value in quotes, or null without a value.
    template <typename Value>
    void Word(const std::optional<Value>& value, std::string_view (*word)(Value))
    {
        if (!value) {
            json_ += "null";
            return;
        }
        json_ += '"';
        json_ += word(*value);
        json_ += '"';
    }

    std::ostream& out_;
    std::string json_;
};

// The TSV form's columns, in their order.
constexpr std::string_view kTsvColumns[] = {"type",      "path",          "result",        "counter",
                                            "last",      "highest",       "new",           "field",
                                            "version",   "encrypted",     "mount",         "message",
                                            "index",     "lock_file",     "lock_files",    "index_rebuild",
                                            "index_kept", "index_message"};

// A header line, then a row per table and folder line, then one for the
// summary, each row's type in its first column.
class TsvReport : public Report {
public:
    explicit TsvReport(std::ostream& out) : out_(out)
    {
        for (const std::string_view column : kTsvColumns)
            row_.append(row_.empty() ? "" : "\t").append(column);
        row_ += '\n';
        WriteLine(out_, row_);
    }

    void Line(const TableLine& line) override
    {
        // Built in one buffer kept from line to line: no text of its own.
        row_.clear();
        row_ += line.folder ? "folder\t" : "table\t";
        AppendTsvCell(row_, line.path);
        Cell(RowOf(line.outcome).word);
        Number(line.counter);
        Number(line.last);
        Number(line.highest);
        Number(line.newCounter);
        row_ += '\t';
        if (line.field)
            AppendTsvCell(row_, *line.field);
        Cell(line.version, VersionName);
        Cell(line.encrypted ? (*line.encrypted ? "yes" : "no") : "");
        Cell(line.mount, MountWord);
        row_ += '\t';
        AppendTsvCell(row_, line.message);
        Cell(line.index, IndexWord);
        Cell(line.folder ? "" : line.lockFile ? "yes" : "no");
        row_ += '\t';
        // Names of lock files hold no blank: one between each two.
        const char* separator = "";
        for (const std::string& lockFile : line.lockFiles.value_or(std::vector<std::string>())) {
            row_ += separator;
            AppendTsvCell(row_, lockFile);
            separator = " ";
        }
        Cell(line.indexRebuild, RebuildWord);
        row_ += '\t';
        if (line.keptIndex)
            AppendTsvCell(row_, *line.keptIndex);
        row_ += '\t';
        AppendTsvCell(row_, line.indexMessage);
        row_ += '\n';
        WriteLine(out_, row_);
    }

    // Its message is what the text form's summary says, a line each.
    void Summary(const Totals& totals, int) override
    {
        std::string text;
        for (const std::string& line : SummaryLines(totals))
            text += text.empty() ? line : "\n" + line;
        row_.assign("summary");
        for (std::size_t column = 1; column < std::size(kTsvColumns); ++column) {
            row_ += '\t';
            if (kTsvColumns[column] == "message")
                AppendTsvCell(row_, text);
        }
        row_ += '\n';
        WriteLine(out_, row_);
    }

private:
    // The next cell, a word that needs no escaping.
    void Cell(std::string_view word)
    {
        row_ += '\t';
        row_ += word;
    }

    // The word for the value, or an empty cell without a value.
    template <typename Value>
    void Cell(const std::optional<Value>& value, std::string_view (*word)(Value))
    {
        row_ += '\t';
        if (value)
            row_ += word(*value);
    }

    void Number(const std::optional<std::int32_t>& value)
    {
        row_ += '\t';
        if (value)
            AppendNumber(row_, *value);
    }

    std::ostream& out_;
    std::string row_;
};

}  // namespace

std::string OneLine(const std::string& message)
{
    std::string joined;
    for (char c : message)
        if (c == '\n')
            joined += "; ";
        else
            joined += c;
    return joined;
}

std::string ReportFailure()
{
    const std::optional<os::Error> refusal = os::StandardOutputError();
    if (!refusal)
        return "The report could not be written.";
    return "The report could not be written: " + SystemErrorText(*refusal) + ".";
}

std::unique_ptr<Report> MakeReport(Format format, std::ostream& out)
{
    switch (format) {
    case Format::Json: return std::make_unique<JsonReport>(out);
    case Format::Tsv: return std::make_unique<TsvReport>(out);
    case Format::Text: break;
    }
    return std::make_unique<TextReport>(out);
}

}  // namespace ordwell::cli
