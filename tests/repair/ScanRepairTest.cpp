/*
 * Tests the scan that goes through the tables of a folder and raises auto-increment counters that
 * are too low. Each test fills a scratch folder, mostly from the corpus, and runs the scan with
 * the fixture's table_, which reports a row per table. Those rows are compared with the expected
 * results. Where files are compared too, a snapshot taken after the set-up and before the scan is
 * matched against the folder, either unchanged or with the counters that WithCounters puts in. The
 * last suite makes the scan throw and checks the rows gathered up to then.
 */
#include "platform/DBEngineError.h"
#include "platform/Exceptions.h"
#include "platform/Session.h"
#include "platform/Table.h"
#include "repair/HeaderAutoInc.h"
#include "repair/ScanRepair.h"
#include "tests/repair/ScanTesting.h"
#include "tests/support/HeldFile.h"
#include "tests/support/Snapshot.h"
#include "tests/support/SystemText.h"
#include "tests/support/TableBuilder.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

namespace ordwell {
namespace {

using test::Bytes;
using test::RecordedRows;
using test::Row;
using test::ScanTest;
using test::Snapshot;
using test::TakeSnapshot;
using test::WithCounters;

// `written` maps a file name to the counter the scan must leave in it. A table that is absent from
// the map must keep all its bytes.
struct BrokenCase {
    const char* folder;
    test::RowResults results;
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

    const RecordedRows rows = Scan(test::PathText(dir.Path()));

    EXPECT_EQ(rows.Results(), c.results);
    EXPECT_EQ(rows.rows.size(), c.results.size());
    // Comparing the whole folder also catches a stray write to another byte of the table or to
    // another file.
    EXPECT_EQ(TakeSnapshot(dir.Path()), WithCounters(before, c.written));
    EXPECT_FALSE(table_.Active());

    // The second run reads what the first one wrote: a counter just raised must now pass as Ok, so
    // the value written has to be high enough, and a repair must not be repeated.
    const RecordedRows again = Scan(test::PathText(dir.Path()));
    for (const Row& row : again.rows)
        EXPECT_EQ(row.result, ScanResult::Ok) << row.name << " on the second run";
}

// Both zakazky folders end at 3988 and both Daterate folders at 237052, so the value written does
// not depend on how far the old counter was off. Relatorio goes from a negative counter to 0. The
// TypSammlung folder whose counter lies above the last value expects Ok and an empty map: a
// counter that is high enough is not lowered.
INSTANTIATE_TEST_SUITE_P(
    Corpus, BrokenCorpus,
    testing::Values(
        BrokenCase {"Daterate_counter-0", {{"Daterate.DB", ScanResult::Fixed}}, {{"Daterate.DB", 237052}}},
        BrokenCase {"Daterate_counter-last-minus-1", {{"Daterate.DB", ScanResult::Fixed}}, {{"Daterate.DB", 237052}}},
        BrokenCase {"zakazky_counter-0", {{"zakazky.db", ScanResult::Fixed}}, {{"zakazky.db", 3988}}},
        BrokenCase {"zakazky_counter-last-minus-1", {{"zakazky.db", ScanResult::Fixed}}, {{"zakazky.db", 3988}}},
        BrokenCase {"a_League_counter-last-minus-1", {{"a_League.DB", ScanResult::Fixed}}, {{"a_League.DB", 77}}},
        BrokenCase {"TypSammlung_counter-1", {{"TypSammlung.DB", ScanResult::Fixed}}, {{"TypSammlung.DB", 2}}},
        BrokenCase {"TypSammlung_counter-3-above-last-below-max", {{"TypSammlung.DB", ScanResult::Ok}}, {}},
        BrokenCase {"sysdelivery-Clientes_counter-last-minus-1",
                    {{"Clientes.DB", ScanResult::Fixed}, {"Pedido_Produto.DB", ScanResult::Ok},
                     {"Pedidos.DB", ScanResult::Ok}, {"Produtos.DB", ScanResult::Ok}},
                    {{"Clientes.DB", 4}}},
        BrokenCase {"sislfv-Clientes_counter-0",
                    {{"Clientes.DB", ScanResult::Fixed}, {"Dependentes.DB", ScanResult::Ok}},
                    {{"Clientes.DB", 5}}},
        BrokenCase {"Relatorio_counter-minus-1", {{"Relatorio.DB", ScanResult::Fixed}}, {{"Relatorio.DB", 0}}},
        BrokenCase {"encrypted_counter-0", {{"encrypted.db", ScanResult::Fixed}}, {{"encrypted.db", 4}}}),
    [](const auto& info) {
        // GoogleTest allows only ASCII letters, digits and underscores in a test's name, so
        // zakazky_counter-0 becomes zakazky_counter_0. The cast matters because std::isalnum is
        // undefined for negative values, which a plain char can have.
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
    // A table that does need repair joins them, so the scan is seen to write in this folder while
    // the other three stay as they were.
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", dir.Path());
    const auto before = TakeSnapshot(dir.Path());

    const RecordedRows rows = Scan(test::PathText(dir.Path()));

    EXPECT_EQ(rows.Results(), (test::RowResults {{"CUSTOMER.DB", ScanResult::Ok},
                                                                   {"FILMS.DB", ScanResult::Ok},
                                                                   {"RENTAL.DB", ScanResult::Ok},
                                                                   {"zakazky.db", ScanResult::Fixed}}));
    EXPECT_EQ(TakeSnapshot(dir.Path()), WithCounters(before, {{"zakazky.db", 3988}}));
}

TEST_F(ScanTest, AFolderWithADoubledSeparatorIsScannedAsItIs)
{
    test::ScratchDir dir;
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", dir.Path());
    // The folder already ends in a separator and the scan adds its own, so the table's name is
    // expected with two in a row: the folder's text is used as given and not tidied.
    const std::string folder = test::PathText(dir.Path()) + test::kSeparator;

    const RecordedRows rows = Scan(folder);

    EXPECT_EQ(rows.Results(), (test::RowResults {{"zakazky.db", ScanResult::Fixed}}));
    EXPECT_EQ(table_.TableName(), folder + test::kSeparator + "zakazky.db");
}

// Names in any script are found and opened as listed, one beyond the first
// 65,536 characters among them (two UTF-16 units on Windows), in a folder
// whose own name is no plain ASCII either.
TEST_F(ScanTest, TablesNamedInAnyScriptAreFoundAndRepaired)
{
    test::ScratchDir dir;
    // A hex escape runs on for as long as hex digits follow. Here each is ended by a backslash, a
    // space, a dot or a letter beyond f; a letter from a to f straight after one would be read as
    // part of it.
    const std::string folder = test::PathText(dir.Path()) + test::kSeparator + "Dados \xC3\xA7\xC3\xA3o";
    const std::string name = "Zak\xC3\xA1zky \xE2\x82\xAC \xE8\xA1\xA8 \xF0\x9D\x84\x9E.db";  // Zakázky € 表 𝄞
    test::CopyFolder(test::CorpusDir() / "broken" / "zakazky_counter-0", test::PathOf(folder));
    std::filesystem::rename(test::PathOf(folder + test::kSeparator + "zakazky.db"),
                            test::PathOf(folder + test::kSeparator + name));
    const auto before = TakeSnapshot(test::PathOf(folder));

    const RecordedRows rows = Scan(folder);

    EXPECT_EQ(rows.Results(), (test::RowResults {{name, ScanResult::Fixed}}));
    EXPECT_EQ(TakeSnapshot(test::PathOf(folder)), WithCounters(before, {{name, 3988}}));
}

// A failing file ends the scan: every earlier row has its result, the failing
// row is the last one and has none, and no file is written. The folder's other
// tables all need no repair, so nothing at all may change.
enum class Failing { NotAParadoxTable, TooShortForTheCounter, HeldOpenWhileNeedingRepair, ChainLoopsWithoutAutoInc };

struct FailureCase {
    const char* name;
    Failing failing;
    // The name the failing file gets in the scratch folder, which is also the name expected in the
    // last row.
    const char* file;
    // "<folder>/" stands for the folder and a separator, "<busy>" for the
    // system's words for a file that another program keeps us out of.
    std::string expectedMessage;
};

// Fills in what is known only at run time. "<folder>/" includes the slash so that the platform's
// own separator takes its place: "<folder>/loops.db" becomes the folder, kSeparator and
// "loops.db". Each placeholder is replaced once at most, and a message without it, such as "Stream
// read error", stays as it is.
std::string Expanded(std::string message, const std::string& folder)
{
    const auto replace = [&](const std::string& placeholder, const std::string& text) {
        if (const std::size_t at = message.find(placeholder); at != std::string::npos)
            message.replace(at, placeholder.size(), text);
    };
    replace("<folder>/", folder + test::kSeparator);
    replace("<busy>", test::SystemText(test::SystemRefusal::Busy));
    return message;
}

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailureMidScan : public ScanTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(FailureMidScan, StopsAtTheFailingFileAndWritesNothing)
{
    const FailureCase& c = GetParam();
    test::ScratchDir dir;
    test::CopyFolder(test::CorpusDir() / "sislfv", dir.Path());
    // Declared outside the switch so that the file is still held during the scan and the
    // snapshots; in the other cases it stays empty.
    std::optional<test::HeldFile> holder;
    switch (c.failing) {
    case Failing::NotAParadoxTable:
        test::CopyFile(test::CorpusDir() / "sqlite-named-db" / "country.db", dir.File(c.file));
        break;
    case Failing::TooShortForTheCounter:
        test::WriteAll(dir.File(c.file), test::Pattern(40));
        break;
    case Failing::HeldOpenWhileNeedingRepair:
        // The counter in this file is too low, so the scan cannot pass it as Ok and has to report
        // that the file is held.
        test::CopyFile(test::CorpusDir() / "broken" / "zakazky_counter-0" / "zakazky.db", dir.File(c.file));
        holder.emplace(dir.File(c.file), test::HeldFile::Hold::Open);
        break;
    case Failing::ChainLoopsWithoutAutoInc: {
        // Nothing of its records is compared, but the scan moves to the last
        // record of every table.
        test::TableBuilder table({{test::TableBuilder::kLong, 4}, {test::TableBuilder::kAlpha, 10}});
        // The first block names block 2 as the next one and the second names block 1, so following
        // the links goes 1, 2, 1 and would never end without a check.
        table.AddBlock(2, 0, {{1}});
        table.AddBlock(1, 1, {{2}});
        test::WriteAll(dir.File(c.file), table.Build());
        break;
    }
    }
    const auto before = TakeSnapshot(dir.Path());

    // Declared outside the try block and passed in, because the rows reported before the exception
    // are needed afterwards; a function returning them would lose them when it throws.
    RecordedRows rows;
    std::string message;
    try {
        ScanAndRepair(test::PathText(dir.Path()), table_, rows);
        ADD_FAILURE() << "the scan went through";
    } catch (const Exception& e) {
        message = e.Message();
    }

    EXPECT_EQ(message, Expanded(c.expectedMessage, test::PathText(dir.Path())));
    // Has to be an ASSERT, since back() on an empty vector is undefined.
    ASSERT_FALSE(rows.rows.empty());
    EXPECT_EQ(rows.rows.back().name, c.file);
    EXPECT_FALSE(rows.rows.back().result.has_value());
    // Leaves out the last row, which is the failing one. Writing i + 1 < size() instead of i <
    // size() - 1 avoids an unsigned wrap if there are no rows.
    for (std::size_t i = 0; i + 1 < rows.rows.size(); ++i)
        EXPECT_EQ(rows.rows[i].result, ScanResult::Ok) << rows.rows[i].name;
    // Also shows that the scan took nothing away and left no file of its own behind when it
    // stopped.
    EXPECT_EQ(TakeSnapshot(dir.Path()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureMidScan,
    testing::Values(FailureCase {"NotAParadoxTable", Failing::NotAParadoxTable, "country.db",
                                 "Unknown table type.\nFile: <folder>/country.db\n"
                                 "The file is an SQLite database, not a Paradox table."},
                    FailureCase {"TooShortForTheCounter", Failing::TooShortForTheCounter, "short.db",
                                 "Stream read error"},
                    FailureCase {"HeldOpenWhileNeedingRepair", Failing::HeldOpenWhileNeedingRepair,
                                 "zakazky.db",
                                 "Cannot open file \"<folder>/zakazky.db\". <busy>"},
                    FailureCase {"ChainLoopsWithoutAutoInc", Failing::ChainLoopsWithoutAutoInc, "loops.db",
                                 "Corrupt file - other than header.\nFile: <folder>/loops.db\n"
                                 "Block 2 links to block 1, which comes earlier in the chain: the chain loops."}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ordwell
