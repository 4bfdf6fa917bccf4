#ifndef ORDWELL_ENGINE_API_H
#define ORDWELL_ENGINE_API_H

/* The engine library's whole interface: one exported function that hands out a
 * table of plain C functions. Nothing but integers, C strings and opaque
 * handles crosses it, and no exception ever leaves the library. */

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* OW_OK, or one of the OW_ERR_ codes below. */
typedef uint16_t OwResult;

/* The codes are those of the Paradox engine, where users may know them from
 * its error boxes. The session's error lines say what each failure was. */
enum OwResultCode {
    OW_OK = 0x0000,
    OW_ERR_CORRUPT_HEADER = 0x2301,
    OW_ERR_CORRUPT_FILE = 0x2302,
    OW_ERR_READ_FAILURE = 0x2401,
    OW_ERR_CANNOT_OPEN_FILE = 0x2405,
    OW_ERR_NO_MEMORY = 0x2501,
    OW_ERR_INVALID_PARAMETER = 0x2701,
    OW_ERR_INVALID_FIELD_TYPE = 0x2704,
    OW_ERR_UNKNOWN_TABLE_TYPE = 0x2707,
    OW_ERR_NOT_A_TABLE = 0x2708, /* plainly another kind of file, or empty */
    OW_ERR_INVALID_PASSWORD = 0x271F,
    OW_ERR_TABLE_BUSY = 0x2803,
    OW_ERR_NO_TABLE_RIGHTS = 0x2902,
    OW_ERR_NO_SUCH_TABLE = 0x2A04
};

typedef struct OwSession OwSession; /* passwords given and the last error */
typedef struct OwCursor OwCursor;   /* one open table */

/* How the engine describes a column. */
typedef struct OwFieldDesc {
    uint8_t type; /* the type code that the table's header gives the field */
} OwFieldDesc;

/* Which file a table is, whatever name it was opened by. */
typedef struct OwFileIdentity {
    uint64_t volume; /* device, or volume serial number */
    uint64_t file;   /* inode, or file index */
} OwFileIdentity;

/* The kind of file system that holds a file: local, or one of those on which
 * the system cannot see everybody who has a file open. */
enum OwMountKind {
    OW_MOUNT_LOCAL,
    OW_MOUNT_SMB,
    OW_MOUNT_NFS,
    OW_MOUNT_FUSE,
    OW_MOUNT_OTHER_NETWORK,
    OW_MOUNT_OVERLAY,
    OW_MOUNT_NINE_P,
    OW_MOUNT_CEPH,
    OW_MOUNT_AFS,
    OW_MOUNT_GFS2,
    OW_MOUNT_OCFS2,
    OW_MOUNT_UNKNOWN
};

/* What a table's header says of the table itself, and which file it is. */
typedef struct OwTableInfo {
    int32_t autoIncCounter; /* the header's auto-increment counter, as read at the open */
    uint16_t keyFieldCount; /* the first this many fields form the primary key; 0: none */
    uint8_t version;        /* the header's version byte, 3 to 12 */
    uint8_t encrypted;      /* 1 when the table is password-protected, else 0 */
    uint8_t mountKind;      /* enum OwMountKind, of the file opened */
    OwFileIdentity file;    /* the file opened, whatever its name leads to since */
} OwTableInfo;

/* What checkIndex says of a keyed table's primary index (.PX). */
enum OwIndexVerdict {
    OW_INDEX_OK,          /* it describes the table's key and chain, and so does the header's record count */
    OW_INDEX_OUT_OF_STEP, /* it, or the header's record count, disagrees with the table's chain */
    OW_INDEX_MISSING,     /* there is no index file */
    OW_INDEX_UNREADABLE   /* it cannot be opened or read, or is no primary index */
};

/* checkIndex keeps the texts of this many problems, and counts them all. */
#define OW_INDEX_PROBLEMS_KEPT 10u

typedef struct OwIndexCheck {
    uint8_t verdict;       /* enum OwIndexVerdict */
    uint32_t problemCount; /* every problem found */
} OwIndexCheck;

/* Raised whenever the table below changes incompatibly. */
#define ORDWELL_ENGINE_ABI 10u

/* Rebuilding a keyed table's primary index. A file is passed as the handle
 * the caller holds it open by (a descriptor on POSIX, a HANDLE on Windows):
 * the engine reads through a handle of its own on the same file, taking no
 * lock or lease of its own and leaving the caller's as they are, so that the
 * caller may hold the files exclusively meanwhile. */
#define OW_NO_FILE ((intptr_t)-1)

/* What buildIndex did: built, or why a new index would be a guess. */
enum OwIndexRebuild {
    OW_REBUILD_BUILT,
    OW_REBUILD_OUT_OF_ORDER,      /* the chain's records are not in key order, or two share a key */
    OW_REBUILD_ORDER_UNCHECKABLE, /* the order of a key field's values cannot be checked exactly */
    OW_REBUILD_TOO_LARGE,         /* a count, or the number of blocks, beyond what the index's words hold */
    OW_REBUILD_ENCRYPTED,         /* no index of an encrypted table has been seen */
    OW_REBUILD_HEADER,            /* the table's header lacks what the index is made from */
    OW_REBUILD_RECORD_COUNT,      /* the table's header miscounts its records, which no index cures */
    OW_REBUILD_UNSEEN_LAYOUT      /* no index of the engine shows how this one would be laid out */
};

typedef struct OwIndexBuild {
    uint8_t outcome;      /* enum OwIndexRebuild */
    const uint8_t* bytes; /* the whole new index when built; valid until the next call on the cursor */
    uint64_t length;
} OwIndexBuild;

/* The sizes of the function table and of every struct that crosses the
 * interface, as the library was built: a change that makes one larger or
 * smaller is refused even where it forgot to raise ORDWELL_ENGINE_ABI. One
 * that keeps every size (a member put in padding, functions swapped) is
 * caught by the version alone. */
typedef struct OwInterfaceSizes {
    uint32_t api; /* OwEngineApi */
    uint32_t fieldDesc;
    uint32_t tableInfo;
    uint32_t indexCheck;
    uint32_t indexBuild;
} OwInterfaceSizes;

#define OW_INTERFACE_SIZES \
    { sizeof(OwEngineApi), sizeof(OwFieldDesc), sizeof(OwTableInfo), sizeof(OwIndexCheck), sizeof(OwIndexBuild) }

typedef struct OwEngineApi {
    /* The version opens the table in every version and is compared first;
     * the sizes are read only of a library of this version. */
    uint32_t abi;
    OwInterfaceSizes sizes;

    OwResult (*startSession)(OwSession** session);
    void (*endSession)(OwSession* session);
    /* The session keeps the password's checksum, never the password. */
    OwResult (*addPassword)(OwSession* session, const char* password, uint32_t length);

    /* Opens read-only, letting others read and write, until closeTable: the
     * name in the folder of this handle (a descriptor on POSIX, a HANDLE on
     * Windows), or with -1 the name as a path that the system resolves from
     * the current folder. The path is what messages call the table. */
    OwResult (*openTable)(OwSession* session, intptr_t folder, const char* name, const char* path, OwCursor** cursor);
    void (*closeTable)(OwCursor* cursor);

    uint16_t (*fieldCount)(const OwCursor* cursor);
    /* The first `count` fields, in column order, one call for them all. */
    OwResult (*describeFields)(OwCursor* cursor, OwFieldDesc* fields, uint16_t count);
    /* Makes the last record in default order current; none when empty. */
    OwResult (*moveToLast)(OwCursor* cursor);
    /* 0 for a blank value and when there is no current record. */
    OwResult (*readInteger)(OwCursor* cursor, uint16_t index, int32_t* value);

    OwResult (*describeTable)(OwCursor* cursor, OwTableInfo* table);
    /* The field's name as the header stores it, in the table's code page;
     * valid until closeTable. */
    OwResult (*fieldName)(OwCursor* cursor, uint16_t index, const char** name);
    /* The highest value of an integer field over every record, in default
     * order, a blank counting 0; 0 when the table holds no record. Reads the
     * whole chain; the current record stays as it was. */
    OwResult (*highestInteger)(OwCursor* cursor, uint16_t index, int32_t* value);

    /* The header's bytes as the open read them, the auto-increment counter's
     * included; valid until closeTable. */
    OwResult (*headerBytes)(OwCursor* cursor, const uint8_t** bytes, uint32_t* length);
    /* Holds a keyed table's primary index, the file of this name in the
     * folder the table was opened in (NULL when none lies beside the table), against the table's key and chain, and
     * the header's record count against the chain. Opens the index
     * read-only, letting others read and write it. What is wrong with the
     * index is the verdict, not a failure: fails only when the table has no
     * key fields or its own chain cannot be read. */
    OwResult (*checkIndex)(OwCursor* cursor, const char* indexName, OwIndexCheck* check);
    /* Problem `index` (from 0) of the cursor's last checkIndex, naming the
     * check and its numbers; NULL past the kept ones. Valid until the next
     * checkIndex or closeTable. */
    const char* (*indexProblem)(const OwCursor* cursor, uint32_t index);

    /* The last failure of a call on this session or one of its cursors: its
     * description first, then context lines. Valid until the next call. */
    uint32_t (*errorLineCount)(const OwSession* session);
    const char* (*errorLine)(const OwSession* session, uint32_t index);

    /* Rebuilding a primary index (see OW_NO_FILE). Opens as openTable does,
     * reading the table through the file held open as this handle; the path
     * is what messages call it. */
    OwResult (*openHeldTable)(OwSession* session, intptr_t file, const char* path, OwCursor** cursor);
    /* checkIndex for the index held open as this handle. */
    OwResult (*checkHeldIndex)(OwCursor* cursor, intptr_t index, OwIndexCheck* check);
    /* A new primary index for the open keyed table, made from its chain as
     * the engine makes one, or why that would be a guess; every record's key
     * is read. The bytes of the old index's header (the index held open as
     * this handle, or OW_NO_FILE) that no field of the table decides are
     * kept when that header is intact. Fails only when the table has no key
     * fields or its chain cannot be read. */
    OwResult (*buildIndex)(OwCursor* cursor, intptr_t oldIndex, OwIndexBuild* build);
    /* Why the cursor's last buildIndex refused, in a sentence; NULL when it
     * built. Valid until the next call on the cursor. */
    const char* (*indexRefusal)(const OwCursor* cursor);
} OwEngineApi;

#define ORDWELL_ENGINE_ENTRY "OrdwellEngineEntry"

/* The entry is the library's only export. */
#ifdef _WIN32
#define ORDWELL_ENGINE_LIBRARY "ordwell-engine.dll"
#define ORDWELL_ENGINE_EXPORT __declspec(dllexport)
#else
#define ORDWELL_ENGINE_LIBRARY "libordwell-engine.so"
#define ORDWELL_ENGINE_EXPORT __attribute__((visibility("default")))
#endif

ORDWELL_ENGINE_EXPORT const OwEngineApi* OrdwellEngineEntry(void);

#ifdef __cplusplus
}
#endif

#endif
