#pragma once

#include "engine/DataBlocks.h"
#include "engine/IndexBuild.h"
#include "engine/IndexCheck.h"
#include "engine/TableFile.h"
#include "engine/TableHeader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ordwell::engine {

class Passwords;

// An open table and its current record. One cursor can open many tables in
// turn, each in the room that reading the one before took: its read window,
// header, chain and records.
class Cursor {
public:
    Cursor() = default;  // no table open yet
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // Closes the table open before, then opens the name in the folder of this
    // handle (or os::kCurrentFolder) and validates the table; an encrypted
    // table must be admitted by one of the passwords. Throws Failure, and is
    // closed then.
    void Open(std::intptr_t folder, const std::string& name, const Passwords& passwords);
    // The same for the table that the caller holds open as this handle (see
    // TableFile::OpenHeld).
    void OpenHeld(std::intptr_t file, const Passwords& passwords);
    void Close() noexcept;

    // The calls below need a table open.
    os::FileIdentity File() const { return file_.Identity(); }
    os::MountKind Mount() const { return file_.Mount(); }
    const TableHeader& Header() const { return header_; }
    std::size_t FieldCount() const { return header_.fields.size(); }
    // Throws Failure for an index past the last field.
    const FieldLayout& Field(std::size_t index) const;
    // Reads the last record in default order, or leaves none current when the
    // table holds no record; the chain is walked once for the open table.
    // Throws Failure.
    void MoveToLast();
    // The current record's value of an integer field; 0 when it is blank or no
    // record is current. Throws Failure for a field of another type.
    std::int32_t ReadInteger(std::size_t field) const;
    // The highest value of an integer field over every record of the chain, a
    // blank counting 0; 0 when the table holds no record. Leaves the current
    // record as it was. Asked before MoveToLast and CheckIndex, its walk
    // serves them too; asked after them, it walks the chain again. Throws
    // Failure as MoveToLast and ReadInteger do.
    std::int32_t HighestInteger(std::size_t field);
    // The table's primary index, the file of this name in the table's folder
    // (null: none), held
    // against the chain as the last walk found it. Throws Failure for a table
    // without key fields, and as MoveToLast does.
    IndexFindings CheckIndex(const char* indexName);
    // The same for the index that the caller holds open as this handle.
    IndexFindings CheckHeldIndex(std::intptr_t index);
    // A new primary index for the table (see BuildPrimaryIndex), keeping
    // what it may of the old one's header, held open as this handle or
    // OW_NO_FILE. Throws Failure as CheckIndex does.
    IndexBuild BuildIndex(std::intptr_t oldIndex);

private:
    // Reads and admits the header of the file just opened; closes it when
    // that throws.
    void Admit(const Passwords& passwords);
    const FieldLayout& IntegerField(std::size_t index) const;

    // The chain as the open table's one walk over it found it, a keyed
    // table's first keys taken along for the index check: made here unless
    // HighestInteger, which takes its value along, made it first.
    const engine::Chain& WalkedChain();

    std::intptr_t folder_ = os::kCurrentFolder;
    TableFile file_;
    TableHeader header_;
    engine::Chain chain_;
    bool walked_ = false;  // chain_ is the open table's
    std::vector<std::uint8_t> record_;  // empty: no current record
    std::vector<std::uint8_t> blockRecords_;  // room for one block's records
};

}  // namespace ordwell::engine
