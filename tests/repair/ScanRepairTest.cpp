#include "os/Process.h"
#include "platform/DBEngineError.h"
#include "platform/Exceptions.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"
#include "repair/ScanRepair.h"
#include "tests/repair/ScanTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <regex>
#include <sys/resource.h>

namespace ordwell {
namespace {

using test::Bytes;
using test::RecordedRows;
using test::Row;
using test::Snapshot;
using test::TakeSnapshot;
using test::WithCounters;

class ScanTest : public testing::Test {
protected:
    void SetUp() override
    {
        Session::Default().SetPasswordHook([](const std::string&) { return std::optional<std::string>("123"); });
    }
    void TearDown() override { Session::Default().SetPasswordHook(nullptr); }

    RecordedRows Scan(const std::string& folder)
    {
        RecordedRows rows;
        ScanAndRepair(folder, table_, rows);
        return rows;
    }

    TTable table_;
};

struct BrokenCase {
    const char* folder;
    std::map<std::string, std::string> results;
    std::map<std::string, std::int32_t> written;
};

void PrintTo(const BrokenCase& c, std::ostream* out) { *out << c.folder; }

class BrokenCorpus : public ScanTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenCorpus, RepairsExactlyTheCountersThatAreTooLow)
{
    const BrokenCase& c = GetParam();
    test::ScratchDir dir;
    test::CopyFolder(test::CorpusDir() / "broken" / c.folder, dir.Path());
    const auto before = TakeSnapshot(dir.Path());

    const RecordedRows rows = Scan(dir.Path().native());

    EXPECT_EQ(rows.Results(), c.results);
    EXPECT_EQ(rows.rows.size(), c.results.size());
    EXPECT_EQ(TakeSnapshot(dir.Path()), WithCounters(before, c.written));
    EXPECT_FALSE(table_.Active());

    const RecordedRows again = Scan(dir.Path().native());
    for (const Row& row : again.rows)
        EXPECT_EQ(row.result, kResultOk) << row.name << " on the second run";
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, BrokenCorpus,
    testing::Values(
        BrokenCase {"Daterate_counter-0", {{"Daterate.DB", kResultFixed}}, {{"Daterate.DB", 237052}}},
        BrokenCase {"Daterate_counter-last-minus-1", {{"Daterate.DB", kResultFixed}}, {{"Daterate.DB", 237052}}},
        BrokenCase {"zakazky_counter-0", {{"zakazky.db", kResultFixed}}, {{"zakazky.db", 3988}}},
        BrokenCase {"zakazky_counter-last-minus-1", {{"zakazky.db", kResultFixed}}, {{"zakazky.db", 3988}}},
        BrokenCase {"a_League_counter-last-minus-1", {{"a_League.DB", kResultFixed}}, {{"a_League.DB", 77}}},
        BrokenCase {"TypSammlung_counter-1", {{"TypSammlung.DB", kResultFixed}}, {{"TypSammlung.DB", 2}}},
        BrokenCase {"TypSammlung_counter-3-above-last-below-max", {{"TypSammlung.DB", kResultOk}}, {}},
        BrokenCase {"sysdelivery-Clientes_counter-last-minus-1",
                    {{"Clientes.DB", kResultFixed}, {"Pedido_Produto.DB", kResultOk},
                     {"Pedidos.DB", kResultOk}, {"Produtos.DB", kResultOk}},
                    {{"Clientes.DB", 4}}},
        BrokenCase {"sislfv-Clientes_counter-0",
                    {{"Clientes.DB", kResultFixed}, {"Dependentes.DB", kResultOk}},
                    {{"Clientes.DB", 5}}},
        BrokenCase {"Relatorio_counter-minus-1", {{"Relatorio.DB", kResultFixed}}, {{"Relatorio.DB", 0}}},
        BrokenCase {"encrypted_counter-0", {{"encrypted.db", kResultFixed}}, {{"encrypted.db", 4}}}),
    [](const auto& info) {
        std::string name = info.param.folder;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(ScanTest, TablesWithoutAnAutoIncrementFieldAreOkAndNeverWritten)
{
    test::ScratchDir dir;
    // Tables before version 5 hold another counter at the same place; 16 and 21
    // would look "too low" against any auto-increment value.
    test::CopyFolder(test::CorpusDir() / "paradoxdriver" / "mtdemo", dir.Path());
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", dir.Path());
    const auto before = TakeSnapshot(dir.Path());

    const RecordedRows rows = Scan(dir.Path().native());

    EXPECT_EQ(rows.Results(), (std::map<std::string, std::string> {{"CUSTOMER.DB", kResultOk},
                                                                   {"FILMS.DB", kResultOk},
                                                                   {"RENTAL.DB", kResultOk},
                                                                   {"zakazky.db", kResultFixed}}));
    EXPECT_EQ(TakeSnapshot(dir.Path()), WithCounters(before, {{"zakazky.db", 3988}}));
}

TEST_F(ScanTest, AFolderWithADoubledSeparatorIsScannedAsItIs)
{
    test::ScratchDir dir;
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", dir.Path());
    const std::string folder = dir.Path().native() + "/";

    const RecordedRows rows = Scan(folder);

    EXPECT_EQ(rows.Results(), (std::map<std::string, std::string> {{"zakazky.db", kResultFixed}}));
    EXPECT_EQ(table_.TableName(), folder + "/zakazky.db");
}

// A failing file ends the scan: every earlier row has its result, the failing
// row is the last one and has none, and no file is written. The folder's other
// tables all need no repair, so nothing at all may change.
enum class Failing { NotAParadoxTable, TooShortForTheCounter, HeldOpenWhileNeedingRepair };

struct FailureCase {
    const char* name;
    Failing failing;
    const char* file;
    std::string expectedMessage;  // after the folder's path, where the message names it
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureMidScan : public ScanTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureMidScan, StopsAtTheFailingFileAndWritesNothing)
{
    const FailureCase& c = GetParam();
    test::ScratchDir dir;
    test::CopyFolder(test::CorpusDir() / "sislfv", dir.Path());
    std::optional<test::HeldFile> holder;
    switch (c.failing) {
    case Failing::NotAParadoxTable:
        test::CopyFile(test::CorpusDir() / "sqlite-named-db" / "country.db", dir.File(c.file));
        break;
    case Failing::TooShortForTheCounter:
        test::WriteAll(dir.File(c.file), test::Pattern(40));
        break;
    case Failing::HeldOpenWhileNeedingRepair:
        test::CopyFile(test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db", dir.File(c.file));
        holder.emplace(dir.File(c.file), test::HeldFile::Hold::Open);
        break;
    }
    const auto before = TakeSnapshot(dir.Path());

    RecordedRows rows;
    std::string message;
    try {
        ScanAndRepair(dir.Path().native(), table_, rows);
        ADD_FAILURE() << "the scan went through";
    } catch (const Exception& e) {
        message = e.Message();
    }

    EXPECT_EQ(message, std::regex_replace(c.expectedMessage, std::regex("<folder>"), dir.Path().native()));
    ASSERT_FALSE(rows.rows.empty());
    EXPECT_EQ(rows.rows.back().name, c.file);
    EXPECT_FALSE(rows.rows.back().result.has_value());
    for (std::size_t i = 0; i + 1 < rows.rows.size(); ++i)
        EXPECT_EQ(rows.rows[i].result, kResultOk) << rows.rows[i].name;
    EXPECT_EQ(TakeSnapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureMidScan,
    testing::Values(FailureCase {"NotAParadoxTable", Failing::NotAParadoxTable, "country.db",
                                 "Unknown table type.\nFile: <folder>/country.db\n"
                                 "File type 116 is not a Paradox file type."},
                    FailureCase {"TooShortForTheCounter", Failing::TooShortForTheCounter, "short.db",
                                 "Stream read error"},
                    FailureCase {"HeldOpenWhileNeedingRepair", Failing::HeldOpenWhileNeedingRepair,
                                 "zakazky.db",
                                 "Cannot open file \"<folder>/zakazky.db\". Device or resource busy"}),
    [](const auto& info) { return std::string(info.param.name); });

// The counter cannot be stored: the system refuses to write at its offset, or
// takes only part of the four bytes. The row says so, the counter is left as
// it was, and the scan goes on with the next file. Runs in a child process,
// which alone gets the file-size limit that makes the write fail.
class ShortWrite : public ScanTest, public testing::WithParamInterface<rlim_t> {};

TEST_P(ShortWrite, IsReportedLeavesTheCounterAsItWasAndTheScanGoesOn)
{
    test::ScratchDir dir;
    test::CopyFolder(test::CorpusDir() / "broken" / "sislfv-Clientes_counter-0", dir.Path());
    const auto before = TakeSnapshot(dir.Path());

    const test::ScanOutcome outcome = test::ScanInChildProcess(dir.Path().native(), [] {
        os::PrepareProcess();
        const rlimit limit {GetParam(), RLIM_INFINITY};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    });

    EXPECT_EQ(outcome.failure, std::nullopt);
    EXPECT_EQ(outcome.rows.Results(),
              (std::map<std::string, std::string> {{"Clientes.DB", kResultError}, {"Dependentes.DB", kResultOk}}));
    EXPECT_EQ(TakeSnapshot(dir.Path()), before);
}

// At the counter's first byte nothing can be written; two bytes further the
// write stores half the counter, which must be undone.
INSTANTIATE_TEST_SUITE_P(FileSizeLimits, ShortWrite, testing::Values(kHeaderAutoIncOffset, kHeaderAutoIncOffset + 2));

}  // namespace
}  // namespace ordwell
