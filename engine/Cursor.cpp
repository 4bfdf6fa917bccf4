/*
 * Holds one open table and answers questions about its last record, its integer fields and its
 * primary index. Opening reads and admits the header; the block chain is walked only when a call
 * first needs it, and walked_ then lets later calls share chain_. A failure while opening closes
 * the cursor, while a failed walk leaves walked_ false, so that the next call walks again.
 */
#include "engine/Cursor.h"

#include "engine/ChainWalk.h"
#include "engine/DataBlocks.h"
#include "engine/Failure.h"
#include "engine/KeyOrder.h"
#include "engine/Passwords.h"
#include "engine/RecordValues.h"

#include <algorithm>
#include <optional>

namespace ordwell::engine {

void Cursor::Open(std::intptr_t folder, const std::string& name, const Passwords& passwords)
{
    Close();
    try {
        file_.Open(folder, name);
    } catch (...) {
        Close();
        throw;
    }
    // Admit closes the cursor itself when it throws, so it stands outside the try block; folder_
    // changes only once the table is accepted.
    Admit(passwords);
    folder_ = folder;
}

void Cursor::OpenHeld(std::intptr_t file, const Passwords& passwords)
{
    Close();
    try {
        file_.OpenHeld(file);
    } catch (...) {
        Close();
        throw;
    }
    Admit(passwords);
    folder_ = os::kCurrentFolder;
}

void Cursor::Admit(const Passwords& passwords)
{
    try {
        ReadTableHeader(file_, header_);
        // Passwords are consulted only for a key other than 0.
        if (header_.passwordKey != 0 && !passwords.Admit(header_.passwordKey))
            throw Failure(OW_ERR_NO_TABLE_RIGHTS);
    } catch (...) {
        Close();
        throw;
    }
}

void Cursor::Close() noexcept
{
    // Clearing walked_ is what makes chain_ stale; the chain and the header keep their contents
    // until the next table overwrites them.
    file_.Close();
    walked_ = false;
    record_.clear();
}

const Chain& Cursor::WalkedChain()
{
    if (!walked_) {
        WalkChain(DataBlocks(file_, header_), header_, {KeyBytes(header_), nullptr, {}}, ChainRead::CheaperWay, chain_,
                  blockRecords_);
        // Set only after WalkChain returns, because a walk that throws leaves a chain unfit for
        // use.
        walked_ = true;
    }
    return chain_;
}

void Cursor::MoveToLast()
{
    // Cleared before anything can throw, so a failure leaves no current record instead of the
    // earlier one.
    record_.clear();
    const std::vector<BlockRecords>& chain = WalkedChain().blocks;
    if (chain.empty())
        return;
    const BlockRecords& last = chain.back();
    // Reads into a local that takes over the old storage; record_ is empty meanwhile and stays so
    // if the read throws.
    std::vector<std::uint8_t> record = std::move(record_);
    record.resize(header_.recordSize);
    // One record where the chain says: nothing after it is wanted.
    DataBlocks(file_, header_).Read(last.block, last.offset + (last.count - 1) * header_.recordSize, record,
                                    ReadAhead::Never);
    record_ = std::move(record);
}

IndexFindings Cursor::CheckIndex(const char* indexName)
{
    return CheckPrimaryIndex(file_, header_, WalkedChain(), folder_, indexName);
}

IndexFindings Cursor::CheckHeldIndex(std::intptr_t index)
{
    TableFile indexFile;
    indexFile.OpenHeld(index);
    return CheckOpenIndex(file_, header_, WalkedChain(), indexFile);
}

IndexBuild Cursor::BuildIndex(std::intptr_t oldIndex)
{
    std::optional<TableFile> old;
    if (oldIndex != OW_NO_FILE)
        old.emplace().OpenHeld(oldIndex);
    // Where the chain is still to be walked, its keys are read in the same
    // walk: each block once.
    const auto walk = [&](ChainKeys& keys) -> const Chain& {
        const DataBlocks blocks(file_, header_);
        if (walked_) {
            keys = ReadChainKeys(blocks, header_, chain_, blockRecords_);
        } else {
            keys = WalkChainKeys(blocks, header_, ChainRead::CheaperWay, chain_, blockRecords_);
            // Keys found in disorder leave the chain marked as not walked, so a later call walks
            // it anew.
            walked_ = !keys.disorder;
        }
        return chain_;
    };
    return BuildPrimaryIndex(header_, walk, old ? &*old : nullptr);
}

const FieldLayout& Cursor::Field(std::size_t index) const
{
    // Indexes count from 0 but messages from 1: index 5 in a table of five fields is reported as
    // field 6.
    if (index >= header_.fields.size())
        throw Failure(OW_ERR_INVALID_PARAMETER, "There is no field " + std::to_string(index + 1) + " in a table of "
                                                    + std::to_string(header_.fields.size()) + ".");
    return header_.fields[index];
}

const FieldLayout& Cursor::IntegerField(std::size_t index) const
{
    const FieldLayout& layout = Field(index);
    if (layout.code != FieldCode::Short && layout.code != FieldCode::Long && layout.code != FieldCode::AutoInc)
        throw Failure(OW_ERR_INVALID_FIELD_TYPE, "Field " + std::to_string(index + 1) + " holds no integer.");
    return layout;
}

std::int32_t Cursor::ReadInteger(std::size_t field) const
{
    // The type is checked before the empty record, so a field of another type throws even when no
    // record is current.
    const FieldLayout& layout = IntegerField(field);
    if (record_.empty())
        return 0;
    return DecodeInteger(std::span(record_).subspan(layout.offset, layout.size));
}

std::int32_t Cursor::HighestInteger(std::size_t field)
{
    const FieldLayout& layout = IntegerField(field);
    const DataBlocks blocks(file_, header_);
    if (walked_) {
        // The chain walked already stays as it is, with its first keys.
        Chain again;
        return WalkChain(blocks, header_, {0, &layout, {}}, ChainRead::CheaperWay, again, blockRecords_).value_or(0);
    }
    // Asks for the same key bytes as WalkedChain does, since an index check later relies on the
    // first keys in chain_.
    const std::optional<std::int32_t> highest =
        WalkChain(blocks, header_, {KeyBytes(header_), &layout, {}}, ChainRead::CheaperWay, chain_, blockRecords_);
    walked_ = true;
    return highest.value_or(0);
}

}  // namespace ordwell::engine
