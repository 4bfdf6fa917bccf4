#include "tests/cli/CliTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

// The three forms of the report: names of any bytes come back exactly from
// JSON and TSV, and reach a terminal only as harmless text.
namespace ordwell {
namespace {

using nlohmann::json;

// Latin-1 from Windows, a tab and a line break, a terminal's colour command,
// its title command as C1 controls, a right-to-left override that makes the
// name read "red.db".
const std::vector<std::string> kNames {"caf\xe9.db",       "tab\there.db",  "two\nlines.db",
                                       "\x1b[31mred.db",   "\xc2\x9d" "0;x\xc2\x9c.db",
                                       "bd.\xe2\x80\xae" "der.db", "plain.db"};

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
// the form: C0 and C1 controls, DEL, and where asked the right-to-left
// override, which JSON, read by programs, keeps as it is.
bool HasRawControls(const std::string& output, bool overridesToo)
{
    for (std::size_t i = 0; i < output.size(); ++i) {
        const auto byte = static_cast<unsigned char>(output[i]);
        if (byte == '\t' || byte == '\n')
            continue;
        const bool c1 = byte == 0xC2 && i + 1 < output.size() && (static_cast<unsigned char>(output[i + 1]) & 0xE0) == 0x80;
        if (byte < 0x20 || byte == 0x7F || c1 || (overridesToo && output.compare(i, 3, "\xe2\x80\xae") == 0))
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
    EXPECT_EQ(lines.back(), json::parse(R"({"type":"summary","format":1,"tables":7,"ok":7,"needs_repair":0,
        "repaired":0,"not_repaired":0,"no_autoinc":0,"needs_password":0,"not_paradox":0,"errors":0,
        "skipped":0,"index_not_ok":0,"interrupted":false,
        "stopped_by":null,"exit_code":0})"));
    EXPECT_FALSE(HasRawControls(run.out, false));
}

TEST_F(Formats, TsvHasAHeaderAndOneRowPerTableWithEveryNameByteForByte)
{
    const test::CliRun run = Check("tsv");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream rows(run.out);
    std::string row;
    std::getline(rows, row);
    EXPECT_EQ(row, "path\tresult\tcounter\tlast\thighest\tnew\tfield\tversion\tencrypted\tmount\tmessage\tindex"
                   "\tlock_file");
    std::set<std::string> paths;
    std::size_t count = 0;
    while (std::getline(rows, row)) {
        ++count;
        EXPECT_EQ(std::count(row.begin(), row.end(), '\t'), 12) << row;
        paths.insert(Unescaped(row.substr(0, row.find('\t'))));
    }
    EXPECT_EQ(count, kNames.size());
    EXPECT_EQ(paths, Paths());
    EXPECT_FALSE(HasRawControls(run.out, true));
}

TEST_F(Formats, TextEscapesWhatATerminalWouldActOn)
{
    const test::CliRun run = Check("text");

    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const char* shown : {"/caf\\xE9.db: ok", "/tab\\x09here.db: ok", "/two\\x0Alines.db: ok",
                              "/\\x1B[31mred.db: ok", "/\\xC2\\x9D0;x\\xC2\\x9C.db: ok",
                              "/bd.\\xE2\\x80\\xAEder.db: ok", "/plain.db: ok"})
        EXPECT_NE(run.out.find(shown), std::string::npos) << shown;
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), static_cast<long>(kNames.size()) + 1);
    EXPECT_FALSE(HasRawControls(run.out, true));
    EXPECT_EQ(run.out.find('\t'), std::string::npos);
}

}  // namespace
}  // namespace ordwell
