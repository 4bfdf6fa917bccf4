#include "engine/ErrorCodes.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "tests/engine/EngineTesting.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ordwell {
namespace {

// One row of the corpus manifest, with the columns this test reads.
struct CorpusTable {
    std::string path;  // inside the corpus
    bool encrypted;
    int autoIncField;  // -1: none
    std::string lastAutoInc;
    bool paradox;
    std::string headerCounter;
    std::string versionId;
    std::string highestAutoInc;  // "-" where the blocks were not read, "none" without records
};

void PrintTo(const CorpusTable& t, std::ostream* out) { *out << t.path; }

std::vector<CorpusTable> ReadManifest()
{
    std::ifstream in(test::CorpusDir() / "MANIFEST.tsv");
    std::string line;
    std::getline(in, line);
    std::vector<std::string> names;
    for (std::istringstream header(line); std::getline(header, line, '\t');)
        names.push_back(line);
    const auto column = [&](const std::vector<std::string>& cells, const std::string& name) {
        for (std::size_t i = 0; i < names.size() && i < cells.size(); ++i)
            if (names[i] == name)
                return cells[i];
        throw std::runtime_error("the manifest has no column " + name);
    };

    std::vector<CorpusTable> tables;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        for (std::istringstream row(line); std::getline(row, line, '\t');)
            cells.push_back(line);
        if (cells.empty())
            continue;
        const bool encrypted = column(cells, "encrypted") == "yes";
        const std::string field = column(cells, "autoinc_field");
        tables.push_back({column(cells, "path"), encrypted, field == "-" ? -1 : std::stoi(field),
                          column(cells, encrypted ? "last_autoinc_pxlib" : "last_autoinc_chain"),
                          column(cells, "expected").rfind("not a Paradox table", 0) != 0,
                          column(cells, "header_counter_73"), column(cells, "version_id"),
                          column(cells, "max_autoinc_chain")});
    }
    return tables;
}

std::string TestName(const std::string& path)
{
    std::string name;
    for (char c : path)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// A value as the manifest writes it; a table without records counts 0.
std::int32_t ManifestValue(const std::string& text)
{
    return text == "none" ? 0 : std::stoi(text);
}

class Corpus : public testing::TestWithParam<CorpusTable> {
protected:
    void SetUp() override
    {
        const std::filesystem::path source = test::CorpusDir() / GetParam().path;
        test::CopyFolder(source.parent_path(), dir_.Path());
        path_ = dir_.File(source.filename());
        session_.SetPasswordHook([](const std::string&) { return std::optional<std::string>("123"); });
    }

    test::ScratchDir dir_;
    std::string path_;
    Session session_ {{test::BuiltEngineFolder()}};
};

TEST_P(Corpus, GivesTheManifestsLastAutoInc)
{
    const CorpusTable& t = GetParam();
    const std::string& path = path_;
    TTable table(session_);

    if (!t.paradox) {
        EXPECT_EQ(test::RefusalOf([&] { LastAutoInc(table, path); }),
                  test::TableRefusal(engine::kUnknownTableType, path, "File type 116 is not a Paradox file type."));
        return;
    }

    const std::optional<std::int32_t> value = LastAutoInc(table, path).autoInc;
    if (t.autoIncField < 0) {
        EXPECT_EQ(value, std::nullopt);
        return;
    }
    ASSERT_TRUE(value.has_value()) << "no auto-increment field";
    EXPECT_EQ(*value, t.lastAutoInc == "0 (no record)" ? 0 : std::stoi(t.lastAutoInc));

    table.SetActive(true);
    int first = 0;
    while (table.Fields(first).DataType() != TFieldType::ftAutoInc)
        ++first;
    EXPECT_EQ(first, t.autoIncField);
}

TEST_P(Corpus, DescribesTheTableAsTheManifestDoes)
{
    const CorpusTable& t = GetParam();
    if (!t.paradox)
        GTEST_SKIP() << "not a table";
    TTable table(session_);

    const TableExamination examined = ExamineTable(table, path_, {CounterSource::Engine, Comparison::Highest});

    EXPECT_EQ(examined.headerCounter, std::stoi(t.headerCounter));
    EXPECT_EQ(examined.version, std::stoi(t.versionId));
    EXPECT_EQ(examined.encrypted, t.encrypted);
    ASSERT_EQ(examined.autoInc.has_value(), t.autoIncField >= 0);
    if (!examined.autoInc)
        return;
    EXPECT_EQ(examined.autoInc->last, ManifestValue(t.lastAutoInc));
    // Only the encrypted table leaves the highest value out; its four records
    // hold 1 to 4.
    EXPECT_EQ(examined.autoInc->highest, t.highestAutoInc == "-" ? 4 : ManifestValue(t.highestAutoInc));
}

INSTANTIATE_TEST_SUITE_P(Manifest, Corpus, testing::ValuesIn(ReadManifest()),
                         [](const auto& info) { return TestName(info.param.path); });

}  // namespace
}  // namespace ordwell
