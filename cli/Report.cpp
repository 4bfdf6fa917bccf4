#include "cli/Report.h"

#include "cli/ByteText.h"

#include <string_view>
#include <vector>

namespace ordwell::cli {
namespace {

std::string Number(const std::optional<std::int32_t>& value, const std::string& none)
{
    return value ? std::to_string(*value) : none;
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
        out_ << TerminalText(line.path) << ": " << Words(line.outcome);
        std::vector<std::string> details;
        const auto add = [&](const char* label, const std::optional<std::int32_t>& value) {
            if (value)
                details.push_back(label + std::to_string(*value));
        };
        add("counter ", line.counter);
        add("last ", line.last);
        add("highest ", line.highest);
        add("new ", line.newCounter);
        if (line.mount && *line.mount != os::MountKind::Local)
            details.push_back(std::string("on ") + MountDescription(*line.mount));
        if (!details.empty()) {
            out_ << " (" << details.front();
            for (auto detail = details.begin() + 1; detail != details.end(); ++detail)
                out_ << ", " << *detail;
            out_ << ")";
        }
        if (!line.message.empty())
            out_ << ": " << OneLine(line.message);
        if (line.index && *line.index != TIndexVerdict::Ok)
            out_ << "; index " << IndexWords(*line.index) << ": "
                 << OneLine(line.indexProblems.empty() ? std::string() : line.indexProblems.front())
                 << " (rebuild the table's index with your Paradox application)";
        if (line.lockFile)
            out_ << "; " << TerminalText(*line.lockFile)
                 << " lies beside it: a Paradox program has the table open, or had it open when it crashed";
        out_ << '\n';
    }

    void Summary(const Totals& totals, int) override
    {
        out_ << totals.Tables() << (totals.Tables() == 1 ? " table" : " tables");
        const std::pair<std::size_t, const char*> parts[] = {
            {totals.ok, "ok"},
            {totals.needsRepair, "need repair"},
            {totals.repaired, "repaired"},
            {totals.notRepaired, "not repaired"},
            {totals.noAutoInc, "without an auto-increment field"},
            {totals.needsPassword, "need a password"},
            {totals.notParadox, "not Paradox"},
            {totals.failed, "could not be read"},
        };
        const char* separator = ": ";
        for (const auto& [count, words] : parts) {
            if (count == 0)
                continue;
            out_ << separator << count << ' ' << words;
            separator = ", ";
        }
        if (totals.indexNotOk > 0)
            out_ << "; " << totals.indexNotOk << (totals.indexNotOk == 1 ? " index" : " indexes") << " not ok";
        out_ << ".\n";
        if (totals.interrupted)
            out_ << "Interrupted: the tables after these were not examined.\n";
        if (totals.stoppedBy)
            out_ << "Stopped: " << OneLine(*totals.stoppedBy) << '\n';
    }

private:
    static const char* Words(Outcome outcome)
    {
        switch (outcome) {
        case Outcome::Ok: return "ok";
        case Outcome::NeedsRepair: return "needs repair";
        case Outcome::Repaired: return "repaired";
        case Outcome::NotRepaired: return "not repaired";
        case Outcome::NoAutoInc: return "no auto-increment field";
        case Outcome::NeedsPassword: return "needs a password";
        case Outcome::NotParadox: return "not a Paradox table";
        case Outcome::Failed: break;
        }
        return "error";
    }

    static const char* IndexWords(TIndexVerdict verdict)
    {
        switch (verdict) {
        case TIndexVerdict::Ok: return "ok";
        case TIndexVerdict::OutOfStep: return "out of step";
        case TIndexVerdict::Missing: return "missing";
        case TIndexVerdict::Unreadable: break;
        }
        return "unreadable";
    }

    // The lines of an engine message, kept on one line of the report.
    static std::string OneLine(const std::string& message)
    {
        std::string text;
        for (char c : message)
            text += c == '\n' ? std::string("; ") : std::string(1, c);
        return TerminalText(text);
    }

    std::ostream& out_;
};

// One JSON object per line: one per table, then the summary. A name that is
// not UTF-8 is shown with U+FFFD and given exactly in base64 beside it.
class JsonReport : public Report {
public:
    explicit JsonReport(std::ostream& out) : out_(out) {}

    void Line(const TableLine& line) override
    {
        out_ << "{\"type\":" << (line.folder ? "\"folder\"" : "\"table\"");
        out_ << JsonBytesMember("path", line.path);
        out_ << ",\"result\":\"" << OutcomeWord(line.outcome) << '"';
        Integer("counter", line.counter);
        Integer("last", line.last);
        Integer("highest", line.highest);
        Integer("new", line.newCounter);
        if (line.field)
            out_ << JsonBytesMember("field", *line.field);
        else
            out_ << ",\"field\":null";
        out_ << ",\"version\":" << (line.version ? "\"" + VersionName(*line.version) + "\"" : "null");
        out_ << ",\"encrypted\":" << (line.encrypted ? (*line.encrypted ? "true" : "false") : "null");
        out_ << ",\"mount\":" << (line.mount ? std::string("\"") + MountWord(*line.mount) + "\"" : "null");
        out_ << ",\"index\":" << (line.index ? std::string("\"") + IndexWord(*line.index) + "\"" : "null");
        out_ << ",\"index_problems\":";
        if (line.index)
            Strings(IndexProblems(line));
        else
            out_ << "null";
        out_ << ",\"lock_file\":" << (line.folder ? "null" : line.lockFile ? "true" : "false");
        out_ << ",\"lock_files\":";
        if (line.lockFiles)
            Strings(*line.lockFiles);
        else
            out_ << "null";
        out_ << ",\"message\":" << (line.message.empty() ? "null" : JsonString(line.message)) << "}\n";
    }

    void FolderNote(const TableLine& line) override { Line(line); }

    void Summary(const Totals& totals, int exitCode) override
    {
        out_ << "{\"type\":\"summary\",\"format\":1,\"tables\":" << totals.Tables() << ",\"ok\":" << totals.ok
             << ",\"needs_repair\":" << totals.needsRepair << ",\"repaired\":" << totals.repaired
             << ",\"not_repaired\":" << totals.notRepaired << ",\"no_autoinc\":" << totals.noAutoInc
             << ",\"needs_password\":" << totals.needsPassword << ",\"not_paradox\":" << totals.notParadox
             << ",\"errors\":" << totals.failed << ",\"index_not_ok\":" << totals.indexNotOk
             << ",\"interrupted\":" << (totals.interrupted ? "true" : "false")
             << ",\"stopped_by\":" << (totals.stoppedBy ? JsonString(*totals.stoppedBy) : "null")
             << ",\"exit_code\":" << exitCode << "}\n";
    }

private:
    // Problems found and names of lock files, which are ASCII but for
    // the letters' case.
    void Strings(const std::vector<std::string>& texts)
    {
        out_ << '[';
        for (std::size_t i = 0; i < texts.size(); ++i)
            out_ << (i ? "," : "") << JsonString(texts[i]);
        out_ << ']';
    }

    void Integer(const char* key, const std::optional<std::int32_t>& value)
    {
        out_ << ",\"" << key << "\":" << Number(value, "null");
    }

    std::ostream& out_;
};

// A header line, then one row per table; no summary.
class TsvReport : public Report {
public:
    explicit TsvReport(std::ostream& out) : out_(out)
    {
        out_ << "path\tresult\tcounter\tlast\thighest\tnew\tfield\tversion\tencrypted\tmount\tmessage\tindex"
                "\tlock_file\n";
    }

    void Line(const TableLine& line) override
    {
        out_ << TsvCell(line.path) << '\t' << OutcomeWord(line.outcome) << '\t' << Number(line.counter, "") << '\t'
             << Number(line.last, "") << '\t' << Number(line.highest, "") << '\t' << Number(line.newCounter, "")
             << '\t' << TsvCell(line.field.value_or("")) << '\t' << (line.version ? VersionName(*line.version) : "")
             << '\t' << (line.encrypted ? (*line.encrypted ? "yes" : "no") : "") << '\t'
             << (line.mount ? MountWord(*line.mount) : "") << '\t' << TsvCell(line.message) << '\t'
             << (line.index ? IndexWord(*line.index) : "") << '\t' << (line.folder ? "" : line.lockFile ? "yes" : "no")
             << '\n';
    }

    void Summary(const Totals&, int) override {}

private:
    std::ostream& out_;
};

}  // namespace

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
