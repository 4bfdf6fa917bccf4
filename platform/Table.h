#pragma once

#include "platform/FileIdentity.h"

#include "os/Folder.h"
#include "os/MountKind.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ordwell {

// A field's data type, under the VCL's name for the one type the program asks
// about; every other type is ftOther.
enum class TFieldType { ftOther, ftAutoInc };

class EngineCursor;
class Session;
class TFileStream;
class TTable;

// One column of the open table, reading the current record.
class TField {
public:
    TFieldType DataType() const { return dataType_; }
    // As the table's header stores it: bytes in the table's code page. Asked
    // of the engine when wanted: most fields are never asked their name.
    std::string FieldName() const;
    // The current record's value as a signed 32-bit integer; 0 when there is no
    // current record or the value is blank. Throws EDBEngineError for a field
    // that holds no integer.
    std::int32_t AsInteger() const;
    // The highest value over every record in the table's default order, a
    // blank counting 0; 0 for a table without records. Reads every record; the
    // current record stays. Throws EDBEngineError as AsInteger and Last do.
    std::int32_t HighestInteger() const;

private:
    friend class TTable;
    TField(const TTable& table, int index, TFieldType type) : table_(&table), index_(index), dataType_(type) {}

    const TTable* table_;
    int index_;
    TFieldType dataType_;
};

// What an open table's header says of the table, as the engine read it.
struct TTableHeaderInfo {
    // The signed 32-bit value at the header's auto-increment counter, read at
    // the open; meaningful only in a table with an auto-increment field.
    std::int32_t autoIncCounter;
    std::uint8_t version;  // the header's version byte
    bool encrypted;
    // The first this many fields form the primary key; 0 when there is none.
    int keyFieldCount;
    os::MountKind mount;  // of the file the engine opened
    // Which file the open table is, whatever became of its name since it
    // was opened.
    FileIdentity file;
};

// What holding a keyed table's primary index (.PX) against the table found.
enum class TIndexVerdict { Ok, OutOfStep, Missing, Unreadable };
struct TIndexCheck {
    TIndexVerdict verdict;
    std::vector<std::string> problems;  // the first few, each naming the check and its numbers
    std::size_t problemCount;           // all of them
};

// Why a primary index was not made anew: the engine refuses for the reasons
// before TableUnreadable, where a new index would be a guess; the repair adds
// the last two.
enum class TIndexRefusal {
    OutOfOrder,        // the table's records are out of key order, or two share a key
    OrderUncheckable,  // the order of a key field's values cannot be checked exactly
    TooLarge,          // a count or block number beyond what an index's words hold
    Encrypted,         // no index of an encrypted table has been seen
    Header,            // the table's header lacks what the index is made from
    RecordCount,       // the table's header miscounts its records, which no index cures
    UnseenLayout,      // no index of the engine shows how this one would be laid out
    TableUnreadable,   // the table's chain cannot be read
    NotAFile,          // a folder, link, FIFO, socket or device has the index's name
    // The table's lock file lies beside it where the exclusive open cannot
    // keep other computers out.
    LockFile,
};
struct TIndexBuild {
    std::optional<TIndexRefusal> refusal;  // none: built
    std::string why;                       // a sentence, when refused
    std::vector<std::uint8_t> bytes;       // the whole new index, when built
};

// A Paradox table reached by its path through the engine's default session.
// Closed when the object goes.
class TTable {
public:
    TTable();
    // Through another session, which must outlive the table.
    explicit TTable(Session& session);
    ~TTable();
    TTable(const TTable&) = delete;
    TTable& operator=(const TTable&) = delete;

    const std::string& TableName() const { return table_.path; }
    // Allowed only while the table is closed. The table is opened by this
    // name as the system resolves it from the current folder, or by its name
    // in a folder held open, where the header reader and writer open it too.
    void SetTableName(const std::string& name);
    void SetTableName(const os::PathAt& table);
    // Allowed only while the table is closed. With a stream, the table is
    // opened through the file that it holds (exclusively, say) instead of
    // by its name, which then only names it in messages; null: by its name.
    // The stream must outlive the open table.
    void SetHeldFile(const TFileStream* file);

    bool Active() const;
    // Opening loads the engine on first use and throws EDBEngineError when the
    // engine refuses. A table that refuses every password given so far asks
    // the session's password hook and tries again with each password it
    // returns; a cancel turns the refusal into the exception. Opening an open
    // table and closing a closed one do nothing.
    void SetActive(bool active);

    // Throws Exception while closed.
    TTableHeaderInfo HeaderInfo() const;
    // The header's bytes as the open read them, the counter's included.
    // Throws Exception while closed.
    std::vector<std::uint8_t> HeaderBytes() const;

    // Holds the open keyed table's primary index, the file of this name in
    // the table's folder (none: there is none beside it), against the table, opening
    // nothing for writing. Throws EDBEngineError when the table cannot be
    // read or has no key fields, Exception while closed.
    TIndexCheck CheckPrimaryIndex(const std::optional<std::string>& indexName) const;
    // The same for the index that the stream holds.
    TIndexCheck CheckPrimaryIndex(const TFileStream& index) const;
    // A new primary index for the open keyed table, or why making one would
    // be a guess (see OwEngineApi::buildIndex); the old index, if any, is
    // the one the stream holds. Throws EDBEngineError when the table cannot
    // be read or has no key fields, Exception while closed.
    TIndexBuild BuildPrimaryIndex(const TFileStream* oldIndex) const;

    // Makes the last record in the table's default order current (none when
    // the table is empty). Throws EDBEngineError when the table is damaged.
    void Last();

    // 0 while closed.
    int FieldCount() const;
    // Throws Exception for an index outside 0 .. FieldCount() - 1.
    TField& Fields(int index);

private:
    friend class TField;
    EngineCursor& OpenCursor() const;

    Session* session_;
    os::PathAt table_ {std::string()};
    const TFileStream* heldFile_ = nullptr;
    // The engine's handle, kept from one table to the next: open while the
    // table is.
    std::unique_ptr<EngineCursor> cursor_;
    std::vector<TField> fields_;
};

}  // namespace ordwell
