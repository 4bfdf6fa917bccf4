#include "tests/cli/CliTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

// The three forms of the report: names of any bytes come back exactly from
// JSON and TSV, and reach a terminal only as harmless text.
namespace ordwell {
namespace {

using nlohmann::json;

// Latin-1 from Windows, a tab and a line break, a terminal's colour command,
// its title command as C1 controls, a right-to-left override that makes the
// name read "red.db", and characters that show nothing: an isolate, a
// right-to-left mark and a line separator.
const std::vector<std::string> kNames {"caf\xe9.db",       "tab\there.db",  "two\nlines.db",
                                       "\x1b[31mred.db",   "\xc2\x9d" "0;x\xc2\x9c.db",
                                       "bd.\xe2\x80\xae" "der.db", "plain.db",
                                       "\xe2\x81\xa6" "iso.db", "mark\xe2\x80\x8f.db", "line\xe2\x80\xa8.db"};

class Formats : public testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& name : kNames)
            test::CopyFile(test::CorpusDir() / "pyparadox" / "test.db", folder_.File(name));
    }

    // The tables are keyed, but have no index: only the names are at stake.
    test::CliRun Check(const std::string& format)
    {
        return test::RunCli({"check", "--no-index", "--format", format, folder_.Path().native()});
    }

    std::set<std::string> Paths() const
    {
        std::set<std::string> paths;
        for (const std::string& name : kNames)
            paths.insert(folder_.File(name));
        return paths;
    }

    test::ScratchDir folder_;
};

// A TSV cell back to its bytes.
std::string Unescaped(const std::string& cell)
{
    std::string bytes;
    for (std::size_t i = 0; i < cell.size(); ++i) {
        if (cell[i] != '\\' || i + 1 == cell.size()) {
            bytes += cell[i];
            continue;
        }
        const char escaped = cell[++i];
        if (escaped == 'x' && i + 2 < cell.size()) {
            bytes += static_cast<char>(std::stoi(cell.substr(i + 1, 2), nullptr, 16));
            i += 2;
            continue;
        }
        bytes += escaped == 't' ? '\t' : escaped == 'n' ? '\n' : escaped == 'r' ? '\r' : escaped;
    }
    return bytes;
}

// What a terminal would act on, but for the tabs and line breaks that make up
// the form: C0 and C1 controls, DEL, and the characters above that show
// nothing but change how a line reads.
bool HasRawControls(const std::string& output)
{
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto byte = static_cast<unsigned char>(output[i]);
        if (byte == '\t' || byte == '\n')
            continue;
        const bool c1 = byte == 0xC2 && i + 1 < output.size() && (static_cast<unsigned char>(output[i + 1]) & 0xE0) == 0x80;
        if (byte < 0x20 || byte == 0x7F || c1)
            return true;
        for (const char* invisible : {"\xe2\x80\xae", "\xe2\x81\xa6", "\xe2\x80\x8f", "\xe2\x80\xa8"})
            if (output.compare(i, 3, invisible) == 0)
                return true;
    }
    return false;
}

TEST_F(Formats, JsonParsesAndGivesEveryNameByteForByte)
{
    const test::CliRun run = Check("json");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<json> lines = test::JsonLines(run.out);
    ASSERT_EQ(lines.size(), kNames.size() + 1);
    for (const std::string& path : Paths()) {
        const json line = test::LineOf(lines, path);
        EXPECT_EQ(line["result"], "ok");
        EXPECT_EQ(line.contains("path_base64"), path.ends_with("caf\xe9.db")) << line;
    }
    EXPECT_EQ(lines.back(), json::parse(R"({"type":"summary","format":1,"tables":10,"ok":10,"needs_repair":0,
        "repaired":0,"contested":0,"not_repaired":0,"no_autoinc":0,"needs_password":0,"not_paradox":0,"errors":0,
        "skipped":0,"folders_unreadable":0,"index_not_ok":0,"indexes_rebuilt":0,"indexes_already_ok":0,
        "indexes_contested":0,"indexes_refused":0,"indexes_failed":0,"interrupted":false,
        "stopped_by":null,"message":null,"exit_code":0})"));
    EXPECT_FALSE(HasRawControls(run.out));
}

TEST_F(Formats, TsvHasAHeaderAndOneRowPerTableWithEveryNameByteForByte)
{
    const test::CliRun run = Check("tsv");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream rows(run.out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "type\tpath\tresult\tcounter\tlast\thighest\tnew\tfield\tversion\tencrypted\tmount\tmessage"
                   "\tindex\tlock_file\tlock_files\tindex_rebuild\tindex_kept\tindex_message");
    std::set<std::string> paths;
    std::vector<std::string> types;
    while (std::getline(rows, row)) {
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 17) << row;
        const std::size_t pathStart = row.find('\t') + 1;
        types.push_back(row.substr(0, pathStart - 1));
        if (types.back() == "table")
            paths.insert(Unescaped(row.substr(pathStart, row.find('\t', pathStart) - pathStart)));
    }
    std::vector<std::string> expectedTypes(kNames.size(), "table");
    expectedTypes.push_back("summary");
    EXPECT_EQ(types, expectedTypes);
    EXPECT_EQ(paths, Paths());
    EXPECT_FALSE(HasRawControls(run.out));
}

TEST_F(Formats, TextEscapesWhatATerminalWouldActOn)
{
    const test::CliRun run = Check("text");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* shown : {"/caf\\xE9.db: ok", "/tab\\x09here.db: ok", "/two\\x0Alines.db: ok",
                              "/\\x1B[31mred.db: ok", "/\\xC2\\x9D0;x\\xC2\\x9C.db: ok",
                              "/bd.\\xE2\\x80\\xAEder.db: ok", "/plain.db: ok", "/\\xE2\\x81\\xA6iso.db: ok",
                              "/mark\\xE2\\x80\\x8F.db: ok", "/line\\xE2\\x80\\xA8.db: ok"})
        EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(kNames.size()) + 1);
    EXPECT_FALSE(HasRawControls(run.out));
    EXPECT_EQ(run.out.find('\t'), std::string::npos);
}

// What the manual page says of the JSON form's keys: by type of line, each
// key with the type of its value. Under JSON KEYS a subsection stands for a
// type of line, and each of its entries names keys in bold (.B or .BR) with
// their type in brackets after them.
std::map<std::string, std::map<std::string, std::string>> DocumentedKeys()
{
    std::ifstream page(ORDWELL_CLI_MANUAL);
    std::map<std::string, std::map<std::string, std::string>> documented;
    bool inSection = false;
    bool entry = false;
    std::string lineType;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with(".SH "))
            inSection = line == ".SH JSON KEYS";
        if (!inSection)
            continue;
        if (line.starts_with(".SS ")) {
            lineType = line.find("Table") != std::string::npos    ? "table"
                       : line.find("Folder") != std::string::npos ? "folder"
                                                                  : "summary";
        } else if (entry && (line.starts_with(".BR ") || line.starts_with(".B "))) {
            // The macro's words, bold and roman in turn for .BR.
            std::vector<std::string> words;
            static const std::regex word("\"([^\"]*)\"|(\\S+)");
            const std::string arguments = line.substr(line.find(' ') + 1);
            for (auto at = std::sregex_iterator(arguments.begin(), arguments.end(), word); at != std::sregex_iterator();
                 ++at)
                words.push_back((*at)[1].matched ? (*at)[1].str() : (*at)[2].str());
            std::smatch type;
            const std::string last = words.back();
            const std::string valueType = std::regex_search(last, type, std::regex("\\(([^)]*)\\)")) ? type[1].str() : "";
            for (std::size_t i = 0; i < words.size(); i += line.starts_with(".BR ") ? 2 : 1)
                documented[lineType][words[i]] = valueType;
        }
        entry = line == ".TP";
    }
    return documented;
}

bool OfType(const json& value, const std::string& type)
{
    if (type == "string")
        return value.is_string();
    if (type == "integer")
        return value.is_number_integer();
    if (type == "boolean")
        return value.is_boolean();
    if (type == "list of strings")
        return value.is_array() && std::all_of(value.begin(), value.end(), [](const json& v) { return v.is_string(); });
    return false;
}

// A check and a repair that rebuilds indexes, with a line of each type and
// each key that only some lines have: a folder whose name is not UTF-8, with
// lock files, a subfolder that cannot be listed, a table whose field's name
// is not UTF-8 either and whose index cannot be made, and a table whose name
// is not UTF-8 and whose index is made anew, the old one kept.
TEST(JsonKeys, AreThoseTheManualPageListsWithTheirTypes)
{
    test::ScratchDir scratch;
    const std::filesystem::path folder = scratch.Path() / "caf\xe9";
    std::filesystem::create_directory(folder);
    test::CopyFile(test::CorpusDir() / "broken" / "TypSammlung_counter-1" / "TypSammlung.DB", folder / "t.db");
    test::CopyFile(test::CorpusDir() / "wdpl" / "Daterate.DB", folder / "r\xe9.DB");
    test::Bytes index = test::ReadAll(test::PathText(test::CorpusDir() / "wdpl" / "Daterate.PX"));
    index[2048 + 6 + 10 - 3] ^= 1;  // the count of its first entry
    test::WriteAll((folder / "r\xe9.PX").native(), index);
    test::WriteAll((folder / "PARADOX.LCK").native(), test::Pattern(16));
    std::filesystem::create_directory(folder / "shut");
    std::filesystem::permissions(folder / "shut", std::filesystem::perms::none);

    std::vector<json> lines;
    for (const char* command : {"check", "repair"}) {
        std::vector<std::string> arguments = {command, "-r", "--format", "json", folder.native()};
        if (command == std::string("repair"))
            arguments.push_back("--rebuild-index");
        const test::CliRun run = test::RunCli(arguments, test::BuiltCli(), test::WithoutReadOverride);
        for (json& line : test::JsonLines(run.out))
            lines.push_back(std::move(line));
    }
    ASSERT_TRUE(std::filesystem::exists(folder / "r\xe9.PX.old"));

    const auto documented = DocumentedKeys();
    std::map<std::string, std::set<std::string>> said;
    for (const auto& [lineType, keys] : documented)
        for (const auto& [key, type] : keys)
            said[lineType].insert(key);
    std::map<std::string, std::set<std::string>> given;
    for (const json& line : lines)
        for (const auto& [key, value] : line.items()) {
            given[line["type"]].insert(key);
            const auto keys = documented.find(line["type"]);
            const std::string type = keys != documented.end() && keys->second.count(key) ? keys->second.at(key) : "";
            EXPECT_TRUE(value.is_null() || OfType(value, type)) << key << " is " << value << ", not " << type;
        }
    EXPECT_EQ(said, given);
}

}  // namespace
}  // namespace ordwell
