/*
 * Turns the engine's C++ classes into the table of plain C functions that callers get. Calls that
 * report a result, StartSession aside, run their work under ResultOf, which turns exceptions into
 * a code and puts the error lines in the session; argument checks made before it return a code and
 * leave those lines alone. A session owns the lines, the passwords and at most one closed cursor,
 * while an open cursor belongs to the caller and refers back to its session. Cursors must
 * therefore be closed before their session ends, and calls sharing a session must not overlap,
 * since no lock guards it.
 */
#include "engine/EngineApi.h"

#include "engine/Cursor.h"
#include "engine/Failure.h"
#include "engine/FunctionRef.h"
#include "engine/Passwords.h"
#include "os/Paths.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>
#include <vector>

// One table's state, and the owner of the problem texts and the built index that callers receive
// bare pointers to: changing those members ends the pointers' validity.
struct OwCursor {
    explicit OwCursor(OwSession& owner) : session(owner) {}

    // Fixed for the cursor's life. Reuse stays correct because a closed cursor is parked in this
    // same session and taken out only by its opens.
    OwSession& session;
    // The table's path and its name in its folder, in room kept from one
    // table to the next.
    std::string path;
    std::string name;
    ordwell::engine::Cursor cursor;
    std::vector<std::string> indexProblems;  // of the last checkIndex
    ordwell::engine::IndexBuild built;        // of the last buildIndex
};

struct OwSession {
    ordwell::engine::Passwords passwords;
    std::vector<std::string> errorLines;
    // The cursor closed last: the next table opened is read in its room, so
    // that a run over many tables does not allocate it for each.
    std::unique_ptr<OwCursor> closed;
};

namespace {

using namespace ordwell::engine;

// Replaces the session's lines with the description, the file if there is a path, then the
// details. The code comes back even when there is no session or no memory for the lines.
OwResult Record(OwSession* session, OwResult code, const char* path, const std::vector<std::string>& details) noexcept
{
    if (!session)
        return code;
    try {
        session->errorLines.assign({ErrorText(code)});
        // The full path only here: working it out costs more than an open.
        if (path)
            session->errorLines.push_back("File: " + ordwell::os::AbsolutePath(path));
        session->errorLines.insert(session->errorLines.end(), details.begin(), details.end());
    } catch (const std::bad_alloc&) {
        // Memory may run out halfway through the list, so the partial lines are dropped and only
        // the code tells of the failure.
        session->errorLines.clear();
    }
    return code;
}

// Runs one call of the interface: a refusal inside becomes its code and lines.
template <typename Body>
OwResult ResultOf(OwSession* session, const char* path, Body body) noexcept
{
    try {
        body();
        if (session)
            session->errorLines.clear();
        return OW_OK;
    } catch (const Failure& failure) {
        return Record(session, failure.Code(), path, failure.Details());
    } catch (const std::bad_alloc&) {
        return Record(session, OW_ERR_NO_MEMORY, path, {});
    }
}

// The same for a call on an open table, whose failures name its file.
OwResult ResultOnTable(OwCursor* cursor, auto body) noexcept
{
    // Without a cursor there is no session to record lines in, so the code is all the caller gets.
    if (!cursor)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOf(&cursor->session, cursor->path.c_str(), body);
}

std::uint8_t MountKindCode(ordwell::os::MountKind mount)
{
    // Maps by name, so the two enums need not share an order. A value matching no case leaves the
    // switch and is reported as local.
    switch (mount) {
    case ordwell::os::MountKind::Smb: return OW_MOUNT_SMB;
    case ordwell::os::MountKind::Nfs: return OW_MOUNT_NFS;
    case ordwell::os::MountKind::Fuse: return OW_MOUNT_FUSE;
    case ordwell::os::MountKind::OtherNetwork: return OW_MOUNT_OTHER_NETWORK;
    case ordwell::os::MountKind::Overlay: return OW_MOUNT_OVERLAY;
    case ordwell::os::MountKind::NineP: return OW_MOUNT_NINE_P;
    case ordwell::os::MountKind::Ceph: return OW_MOUNT_CEPH;
    case ordwell::os::MountKind::Afs: return OW_MOUNT_AFS;
    case ordwell::os::MountKind::Gfs2: return OW_MOUNT_GFS2;
    case ordwell::os::MountKind::Ocfs2: return OW_MOUNT_OCFS2;
    case ordwell::os::MountKind::Unknown: return OW_MOUNT_UNKNOWN;
    case ordwell::os::MountKind::Local: break;
    }
    return OW_MOUNT_LOCAL;
}

OwResult StartSession(OwSession** session) noexcept
{
    if (!session)
        return OW_ERR_INVALID_PARAMETER;
    *session = new (std::nothrow) OwSession;
    return *session ? OW_OK : OW_ERR_NO_MEMORY;
}

void EndSession(OwSession* session) noexcept
{
    // Also destroys the parked cursor. Cursors still open are not tracked here and would be left
    // referring to a dead session.
    delete session;
}

OwResult AddPassword(OwSession* session, const char* password, std::uint32_t length) noexcept
{
    // A null password is accepted with length 0, as an empty one.
    if (!session || (!password && length != 0))
        return OW_ERR_INVALID_PARAMETER;
    return ResultOf(session, nullptr, [&] {
        session->passwords.Add({reinterpret_cast<const std::uint8_t*>(password), length});
    });
}

// Opens a cursor in the room of the one closed last, as `open` opens its
// table.
OwResult OpenCursor(OwSession* session, const char* name, const char* path, OwCursor** cursor,
                    FunctionRef<void(OwCursor&)> open) noexcept
{
    if (!session || !name || !path || !cursor)
        return OW_ERR_INVALID_PARAMETER;
    *cursor = nullptr;
    return ResultOf(session, path, [&] {
        // Takes the parked cursor, leaving the session none, or makes a new one. After A is
        // closed, opening B reuses A's room; opening C while B is still open allocates.
        std::unique_ptr<OwCursor> opened = session->closed ? std::move(session->closed)
                                                           : std::make_unique<OwCursor>(*session);
        opened->path = path;
        opened->name = name;
        try {
            open(*opened);
        } catch (...) {
            // A failed open parks the room again for the next attempt, and rethrowing lets
            // ResultOf record why. The caller's pointer stays null, as ownership is released only
            // on success.
            session->closed = std::move(opened);
            throw;
        }
        *cursor = opened.release();
    });
}

OwResult OpenTable(OwSession* session, std::intptr_t folder, const char* name, const char* path,
                   OwCursor** cursor) noexcept
{
    return OpenCursor(session, name, path, cursor, [&](OwCursor& opened) {
        opened.cursor.Open(folder, opened.name, session->passwords);
    });
}

OwResult OpenHeldTable(OwSession* session, std::intptr_t file, const char* path, OwCursor** cursor) noexcept
{
    // There is no folder to look a name up in, so the path serves as the name too, which also
    // satisfies the null check.
    return OpenCursor(session, path, path, cursor,
                      [&](OwCursor& opened) { opened.cursor.OpenHeld(file, session->passwords); });
}

void CloseTable(OwCursor* cursor) noexcept
{
    if (!cursor)
        return;
    cursor->cursor.Close();
    cursor->indexProblems.clear();
    cursor->built = {};
    // The session takes the cursor back and deletes the one parked before it. The next open may
    // hand out the same address, so the caller must drop the handle now.
    cursor->session.closed.reset(cursor);
}

std::uint16_t FieldCount(const OwCursor* cursor) noexcept
{
    return cursor ? static_cast<std::uint16_t>(cursor->cursor.FieldCount()) : 0;
}

OwResult DescribeFields(OwCursor* cursor, OwFieldDesc* fields, std::uint16_t count) noexcept
{
    if (!fields && count > 0)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOnTable(cursor, [&] {
        const std::vector<FieldLayout>& layouts = cursor->cursor.Header().fields;
        // Refused, saying which field there is not, before any is written.
        if (count > layouts.size())
            cursor->cursor.Field(count - 1u);
        // Relies on the call above throwing for a count too large: with 5 fields and a count of 7
        // it asks for index 6, while the last is 4. Without that throw this would read past the
        // end of the layouts.
        std::transform(layouts.begin(), layouts.begin() + count, fields, [](const FieldLayout& field) {
            return OwFieldDesc {static_cast<std::uint8_t>(field.code)};
        });
    });
}

OwResult MoveToLast(OwCursor* cursor) noexcept
{
    return ResultOnTable(cursor, [&] { cursor->cursor.MoveToLast(); });
}

OwResult ReadInteger(OwCursor* cursor, std::uint16_t index, std::int32_t* value) noexcept
{
    if (!value)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOnTable(cursor, [&] { *value = cursor->cursor.ReadInteger(index); });
}

OwResult DescribeTable(OwCursor* cursor, OwTableInfo* table) noexcept
{
    if (!table)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOnTable(cursor, [&] {
        const TableHeader& header = cursor->cursor.Header();
        const ordwell::os::FileIdentity file = cursor->cursor.File();
        *table = {header.autoIncCounter,
                  header.keyFieldCount,
                  header.version,
                  static_cast<std::uint8_t>(header.passwordKey != 0),
                  MountKindCode(cursor->cursor.Mount()),
                  {file.volume, file.file}};
    });
}

OwResult FieldName(OwCursor* cursor, std::uint16_t index, const char** name) noexcept
{
    if (!name)
        return OW_ERR_INVALID_PARAMETER;
    // The inner call takes two arguments and reaches the engine's FieldName through its arguments'
    // types, not this function.
    return ResultOnTable(cursor, [&] { *name = FieldName(cursor->cursor.Header(), cursor->cursor.Field(index)); });
}

OwResult HighestInteger(OwCursor* cursor, std::uint16_t index, std::int32_t* value) noexcept
{
    if (!value)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOnTable(cursor, [&] { *value = cursor->cursor.HighestInteger(index); });
}

OwResult HeaderBytes(OwCursor* cursor, const std::uint8_t** bytes, std::uint32_t* length) noexcept
{
    if (!bytes || !length)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOnTable(cursor, [&] {
        const std::vector<std::uint8_t>& header = cursor->cursor.Header().bytes;
        *bytes = header.data();
        *length = static_cast<std::uint32_t>(header.size());
    });
}

// Runs a check of the table's index and keeps its problems.
OwResult IndexChecked(OwCursor* cursor, OwIndexCheck* check, FunctionRef<IndexFindings()> findingsOf) noexcept
{
    if (!check)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOnTable(cursor, [&] {
        // Cleared before the check runs, so that one that throws leaves no problems of an earlier
        // check to be read as its own.
        cursor->indexProblems.clear();
        IndexFindings findings = findingsOf();
        cursor->indexProblems = std::move(findings.problems);
        *check = {static_cast<std::uint8_t>(findings.verdict), findings.problemCount};
    });
}

OwResult CheckIndex(OwCursor* cursor, const char* indexName, OwIndexCheck* check) noexcept
{
    // A null indexName is passed on, not refused: it says that no index lies beside the table.
    return IndexChecked(cursor, check, [&] { return cursor->cursor.CheckIndex(indexName); });
}

OwResult CheckHeldIndex(OwCursor* cursor, std::intptr_t index, OwIndexCheck* check) noexcept
{
    return IndexChecked(cursor, check, [&] { return cursor->cursor.CheckHeldIndex(index); });
}

OwResult BuildIndex(OwCursor* cursor, std::intptr_t oldIndex, OwIndexBuild* build) noexcept
{
    if (!build)
        return OW_ERR_INVALID_PARAMETER;
    return ResultOnTable(cursor, [&] {
        // Dropped first, so that a build that throws cannot leave the former index standing. The
        // bytes handed out below lie in this member and last only until it is next assigned, here
        // or in CloseTable.
        cursor->built = {};
        cursor->built = cursor->cursor.BuildIndex(oldIndex);
        const IndexBuild& built = cursor->built;
        *build = {static_cast<std::uint8_t>(built.outcome), built.bytes.data(), built.bytes.size()};
    });
}

const char* IndexRefusal(const OwCursor* cursor) noexcept
{
    if (!cursor || cursor->built.outcome == OW_REBUILD_BUILT)
        return nullptr;
    return cursor->built.why.c_str();
}

const char* IndexProblem(const OwCursor* cursor, std::uint32_t index) noexcept
{
    // The check's problemCount may exceed the texts kept: with 25 found and 10 kept, index 10
    // already gives null.
    if (!cursor || index >= cursor->indexProblems.size())
        return nullptr;
    return cursor->indexProblems[index].c_str();
}

// Does not go through ResultOf, which would clear the very lines being asked for.
std::uint32_t ErrorLineCount(const OwSession* session) noexcept
{
    return session ? static_cast<std::uint32_t>(session->errorLines.size()) : 0;
}

const char* ErrorLine(const OwSession* session, std::uint32_t index) noexcept
{
    if (!session || index >= session->errorLines.size())
        return nullptr;
    return session->errorLines[index].c_str();
}

// Filled by position, so the order must be that of OwEngineApi's members. ReadInteger and
// HighestInteger share a signature: swapping them would compile and keep every size.
constexpr OwEngineApi kApi = {
    ORDWELL_ENGINE_ABI, OW_INTERFACE_SIZES, StartSession,   EndSession,     AddPassword,   OpenTable,
    CloseTable,         FieldCount,         DescribeFields, MoveToLast,     ReadInteger,   DescribeTable,
    FieldName,          HighestInteger,     HeaderBytes,    CheckIndex,     IndexProblem,  ErrorLineCount,
    ErrorLine,          OpenHeldTable,      CheckHeldIndex, BuildIndex,     IndexRefusal,
};

}  // namespace

const OwEngineApi* OrdwellEngineEntry(void)
{
    return &kApi;
}
