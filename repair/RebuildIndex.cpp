#include "repair/RebuildIndex.h"

#include "platform/DBEngineError.h"
#include "platform/Exceptions.h"
#include "platform/FileStream.h"
#include "platform/FolderFiles.h"
#include "platform/Table.h"
#include "repair/LockFileLook.h"
#include "repair/TableFailure.h"

#include "os/MountKind.h"
#include "os/Paths.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <vector>

namespace ordwell {
namespace {

constexpr char kIndexExtension[] = ".PX";
// Beside the index, under names that no Paradox program opens: the new
// index until it takes the index's name, and the old one after.
constexpr char kNewSuffix[] = ".new";
constexpr char kKeptSuffix[] = ".old";
// The names tried for each: the suffix alone, then with 2 to this.
constexpr int kNamesTried = 99;
constexpr std::int32_t kChunk = 1 << 20;

constexpr char kOpenedMeanwhile[] = "Another program opened the table or its index while the index was being "
                                    "rebuilt; nothing was changed. Run the repair again.";
constexpr char kOpenedWhileReplaced[] = "Another program opened the table while its new index was put in place, and "
                                        "may have changed the table meanwhile; check it again.";

std::function<void(IndexStep, const std::string&)> stepHook;

void Reached(IndexStep step, const std::string& path)
{
    if (stepHook)
        stepHook(step, path);
}

IndexRebuild Outcome(IndexRebuildResult result, std::string indexName, std::string message,
                     std::optional<TIndexRefusal> refusal = std::nullopt)
{
    return {result, refusal, std::move(indexName), {}, std::move(message), false, std::nullopt};
}

std::string OddityText(FolderFiles::Oddity kind)
{
    switch (kind) {
    case FolderFiles::Oddity::Folder: return "a folder";
    case FolderFiles::Oddity::Link: return "a link";
    case FolderFiles::Oddity::Special: break;
    }
    return "a FIFO, socket or device";
}

// The index's name for a table that has none: the table's, its extension's
// letters those of .PX in the same case ("x.db" gives "x.px", "X.DB" "X.PX").
std::string NewIndexName(std::string_view tableName)
{
    const std::size_t dot = tableName.rfind('.');
    std::string name = std::string(tableName.substr(0, dot)) + kIndexExtension;
    if (dot != std::string_view::npos && tableName.size() - dot == std::string_view(kIndexExtension).size())
        for (std::size_t i = dot + 1; i < tableName.size(); ++i)
            if (std::islower(static_cast<unsigned char>(tableName[i])))
                name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

// A name of the table's folder: inside the folder held open, or by the path.
os::PathAt InFolder(const os::PathAt& table, const FolderFiles& folder, const std::string& name)
{
    if (table.folder)
        return {table.folder, name, folder.PathOf(name)};
    return os::PathAt(folder.PathOf(name));
}

// A file made for the rebuild, taken away again when it goes unless it was
// kept.
class Scratch {
public:
    Scratch(TFileStream stream, os::PathAt path, std::string name)
        : stream_(std::move(stream)), path_(std::move(path)), name_(std::move(name))
    {
    }
    // The file goes with the stream: nothing is taken away for the one moved from.
    Scratch(Scratch&& other) noexcept
        : stream_(std::move(other.stream_)), path_(std::move(other.path_)), name_(std::move(other.name_)),
          kept_(other.kept_)
    {
        other.stream_.reset();
    }
    ~Scratch()
    {
        if (!kept_ && stream_) {
            try {
                stream_->Remove(path_);
            } catch (const Exception&) {
                // Nothing more can be done for a name of ours that is left over.
            }
        }
    }

    TFileStream& Stream() { return *stream_; }
    const os::PathAt& Path() const { return path_; }
    const std::string& Name() const { return name_; }
    void Keep() { kept_ = true; }

private:
    std::optional<TFileStream> stream_;
    os::PathAt path_;
    std::string name_;
    bool kept_ = false;
};

// Makes a file under the first of the names tried that nothing has.
Scratch MakeScratch(const os::PathAt& table, const FolderFiles& folder, const std::string& base,
                    const TFileStream& like)
{
    for (int i = 1; i <= kNamesTried; ++i) {
        const std::string name = i == 1 ? base : base + std::to_string(i);
        const os::PathAt path = InFolder(table, folder, name);
        try {
            return Scratch(TFileStream::CreateNew(path, like), path, name);
        } catch (const EFOpenError& error) {
            if (error.Refusal() != os::ErrorKind::Exists)
                throw;
        }
    }
    throw EFOpenError("Every name from " + base + " to " + base + std::to_string(kNamesTried)
                      + " is taken; nothing was changed.");
}

void WriteAll(TFileStream& stream, const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t done = 0; done < bytes.size();) {
        const auto chunk = static_cast<std::int32_t>(std::min<std::size_t>(kChunk, bytes.size() - done));
        stream.WriteBuffer(bytes.data() + done, chunk);
        done += static_cast<std::size_t>(chunk);
    }
}

// Every byte of a file held exclusively, or EReadError: a read that fails
// must not pass for the end of the file and leave a short copy.
void CopyAll(TFileStream& from, TFileStream& to)
{
    std::vector<std::uint8_t> chunk(kChunk);
    from.Seek(0);
    for (std::uint64_t left = from.LengthAtOpen(); left > 0;) {
        const auto count = static_cast<std::int32_t>(std::min<std::uint64_t>(kChunk, left));
        from.ReadBuffer(chunk.data(), count);
        to.WriteBuffer(chunk.data(), count);
        left -= static_cast<std::uint64_t>(count);
    }
}

// The table read through the file that holds it, closed again when this
// goes.
class OpenedThrough {
public:
    OpenedThrough(TTable& table, const os::PathAt& path, const TFileStream& held) : table_(table)
    {
        table.SetActive(false);
        table.SetTableName(path);
        table.SetHeldFile(&held);
        try {
            table.SetActive(true);
        } catch (...) {
            table.SetHeldFile(nullptr);
            throw;
        }
    }
    ~OpenedThrough() { Close(); }
    OpenedThrough(const OpenedThrough&) = delete;
    OpenedThrough& operator=(const OpenedThrough&) = delete;

    void Close()
    {
        table_.SetActive(false);
        table_.SetHeldFile(nullptr);
    }

private:
    TTable& table_;
};

class Rebuild {
public:
    Rebuild(TTable& table, const os::PathAt& path, const FolderFiles& folder, std::string indexName,
            bool lockFileGuard)
        : table_(table), path_(path), folder_(folder), indexName_(std::move(indexName)),
          indexPath_(InFolder(path, folder, indexName_)), lockFileGuard_(lockFileGuard)
    {
    }

    const std::string& IndexPath() const { return indexPath_.path; }

    // Takes the table, and its index if there is one, for the whole of the
    // rebuild. Throws EFOpenError where either cannot be held.
    std::optional<IndexRebuild> Hold(const FileIdentity& examined, bool indexListed, os::ExclusiveRules rules)
    {
        held_.emplace(path_, fmOpenReadWrite, rules);
        if (held_->Identity() != examined)
            return Outcome(IndexRebuildResult::Failed, indexName_, kNameLeadsElsewhere);
        if (!indexListed)
            return std::nullopt;
        try {
            oldIndex_.emplace(indexPath_, fmOpenReadWrite, rules);
        } catch (const ENotRegularFileError&) {
            return Outcome(IndexRebuildResult::Refused, indexName_,
                           indexName_ + " is no regular file, so it is no index; nothing was written.",
                           TIndexRefusal::NotAFile);
        } catch (const EFOpenError& error) {
            if (error.Refusal() != os::ErrorKind::NotFound)
                throw;  // gone since the folder was listed: there is no old index
        }
        return std::nullopt;
    }

    IndexRebuild Run()
    {
        Reached(IndexStep::Held, indexPath_.path);
        std::optional<OpenedThrough> opened;
        TIndexBuild build;
        try {
            opened.emplace(table_, path_, *held_);
            if (table_.HeaderInfo().keyFieldCount == 0)
                return Outcome(IndexRebuildResult::Refused, indexName_,
                               "The table has no key fields, so it has no primary index.", TIndexRefusal::Header);
            // First, so that the table is read once: the check of the old
            // index goes over the chain that the build walked.
            build = table_.BuildPrimaryIndex(oldIndex_ ? &*oldIndex_ : nullptr);
            if (oldIndex_ && table_.CheckPrimaryIndex(*oldIndex_).verdict == TIndexVerdict::Ok)
                return Outcome(IndexRebuildResult::AlreadyOk, indexName_, {});
        } catch (const EDBEngineStartError&) {
            throw;
        } catch (const EDBEngineError& error) {
            return Outcome(IndexRebuildResult::Refused, indexName_, error.Message(), TIndexRefusal::TableUnreadable);
        }
        if (build.refusal)
            return Outcome(IndexRebuildResult::Refused, indexName_, build.why, build.refusal);
        try {
            return PutInPlace(build.bytes, *opened);
        } catch (const EDBEngineStartError&) {
            throw;
        } catch (const Exception& failure) {
            return Outcome(IndexRebuildResult::Failed, indexName_, failure.Message());
        }
    }

private:
    IndexRebuild PutInPlace(const std::vector<std::uint8_t>& bytes, OpenedThrough& opened)
    {
        const TFileStream& like = oldIndex_ ? *oldIndex_ : *held_;
        Scratch fresh = MakeScratch(path_, folder_, indexName_ + kNewSuffix, like);
        WriteAll(fresh.Stream(), bytes);
        fresh.Stream().FlushBuffers();
        Reached(IndexStep::Written, indexPath_.path);

        const TIndexCheck readBack = table_.CheckPrimaryIndex(fresh.Stream());
        if (readBack.verdict != TIndexVerdict::Ok)
            return Outcome(IndexRebuildResult::Failed, indexName_,
                           "The new index, read back, is not in step with the table ("
                               + (readBack.problems.empty() ? std::string() : readBack.problems.front())
                               + "); nothing was changed.");
        Reached(IndexStep::Checked, indexPath_.path);

        std::optional<Scratch> kept;
        if (oldIndex_) {
            kept.emplace(MakeScratch(path_, folder_, indexName_ + kKeptSuffix, *oldIndex_));
            CopyAll(*oldIndex_, kept->Stream());
            kept->Stream().FlushBuffers();
            Reached(IndexStep::Kept, indexPath_.path);
        }
        const bool lockFileSpeaks = lockFileGuard_ && !os::ExclusiveKeepsOthersOut(held_->Mount());
        // Looked for again right before the new index takes the name.
        if (lockFileSpeaks) {
            const LockFileLook look = LookForLockFile(path_);
            if (look.failure)
                return Outcome(IndexRebuildResult::Failed, indexName_,
                               "The table's folder could not be listed to look for its lock file: " + *look.failure
                                   + "; nothing was changed.");
            if (look.lockFile) {
                IndexRebuild refused = Outcome(IndexRebuildResult::Refused, indexName_,
                                               *look.lockFile + " lies beside the table: a Paradox program has it "
                                                                "open; nothing was changed.",
                                               TIndexRefusal::LockFile);
                refused.lockFile = look.lockFile;
                return refused;
            }
        }
        // As late as the holds allow: the old index is let go next.
        if (!held_->StillExclusive() || (oldIndex_ && !oldIndex_->StillExclusive())) {
            IndexRebuild failed = Outcome(IndexRebuildResult::Failed, indexName_, kOpenedMeanwhile);
            failed.leaseBroken = true;
            return failed;
        }
        opened.Close();
        // A file held open cannot be replaced on Windows; the table stays held.
        if (oldIndex_)
            oldIndex_->Close();
        Reached(IndexStep::Replacing, indexPath_.path);

        fresh.Stream().ReplaceName(fresh.Path(), indexPath_);
        fresh.Keep();
        IndexRebuild done {IndexRebuildResult::Rebuilt, std::nullopt, indexName_, {}, {}, false, std::nullopt};
        if (kept) {
            kept->Keep();
            done.keptName = kept->Name();
        }
        Reached(IndexStep::Replaced, indexPath_.path);
        try {
            fresh.Stream().FlushName(indexPath_);
            if (!held_->StillExclusive()) {
                done.result = IndexRebuildResult::Contested;
                done.message = kOpenedWhileReplaced;
                done.leaseBroken = true;
                return done;
            }
            if (lockFileSpeaks) {
                const LockFileLook look = LookForLockFile(path_);
                if (!look.Clear()) {
                    done.result = IndexRebuildResult::Contested;
                    done.lockFile = look.lockFile;
                    done.message = look.lockFile ? *look.lockFile + " appeared beside the table while its new index "
                                                                    "was put in place: a Paradox program opened "
                                                                    "it, and may have changed the table "
                                                                    "meanwhile; check it again."
                                                 : "The table's folder could not be listed afterwards to look for "
                                                   "its lock file (" + *look.failure + "), so a Paradox program may "
                                                   "have opened the table meanwhile; check it again.";
                    return done;
                }
            }
            fresh.Stream().Close();
        } catch (const EWriteError& error) {
            done.result = IndexRebuildResult::Contested;
            done.message = "The new index is in place, but the system could not say that it is stored on the disk: "
                           + error.Message() + ".";
        }
        return done;
    }

    TTable& table_;
    const os::PathAt& path_;
    const FolderFiles& folder_;
    std::string indexName_;
    os::PathAt indexPath_;
    bool lockFileGuard_;
    std::optional<TFileStream> held_;
    std::optional<TFileStream> oldIndex_;
};

}  // namespace

std::string IndexNameOf(const os::PathAt& table, const FolderFiles& folder)
{
    return folder.Companion(table.name, kIndexExtension)
        .value_or(NewIndexName(std::string_view(table.name).substr(os::NameStart(table.name))));
}

IndexRebuild RebuildIndex(TTable& table, const os::PathAt& path, const FileIdentity& examined,
                          const FolderFiles& folder, WriteGuards guards)
{
    // Without the listing an index there cannot be found, and a new one would
    // take its name without it being checked or kept.
    if (folder.ListingFailure())
        return Outcome(IndexRebuildResult::Failed, IndexNameOf(path, folder),
                       "The table's folder could not be listed (" + *folder.ListingFailure()
                           + "), so its index cannot be found; nothing was written.");
    const std::string_view tableName = std::string_view(path.name).substr(os::NameStart(path.name));
    const std::size_t dot = tableName.rfind('.');
    const std::string sought = std::string(tableName.substr(0, dot)) + kIndexExtension;
    if (const std::optional<FolderFiles::OddEntry> odd = folder.NotAPlainFile(sought))
        return Outcome(IndexRebuildResult::Refused, odd->name,
                       odd->name + " is " + OddityText(odd->kind) + ", not an index file; nothing was written.",
                       TIndexRefusal::NotAFile);
    const bool listed = folder.Companion(path.name, kIndexExtension).has_value();
    Rebuild rebuild(table, path, folder, IndexNameOf(path, folder), guards.lockFile);
    return OnOneTable([&] {
        Reached(IndexStep::BeforeHold, rebuild.IndexPath());
        if (std::optional<IndexRebuild> stopped = rebuild.Hold(examined, listed, guards.rules))
            return std::move(*stopped);
        return rebuild.Run();
    });
}

void SetIndexStepHook(std::function<void(IndexStep, const std::string& indexPath)> hook)
{
    stepHook = std::move(hook);
}

}  // namespace ordwell
