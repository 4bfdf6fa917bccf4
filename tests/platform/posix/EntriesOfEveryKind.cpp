#include "tests/platform/EntriesOfEveryKind.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace ordwell::test {

std::set<std::string> MakeEntriesOfEveryKind(const ScratchDir& dir)
{
    const std::string latin1Name = "Pre\xE7os.db";  // a name copied from Windows, not UTF-8
    for (const std::string name : {"a.db", "B.DB", "c.Db", "readonly.db", ".hidden.db", "x.dbf", "y.db.bak", "db",
                                   latin1Name.c_str()})
        WriteAll(dir.File(name), Pattern(10));
    EXPECT_EQ(chmod(dir.File("readonly.db").c_str(), 0444), 0);
    std::filesystem::create_directory(dir.File("folder.db"));
    EXPECT_EQ(mkfifo(dir.File("fifo.db").c_str(), 0644), 0);
    std::filesystem::create_symlink(dir.File("a.db"), dir.File("link.db"));
    std::filesystem::create_symlink(dir.File("gone"), dir.File("dangling.db"));
    // A link, as a hidden file, is no table of the folder's.
    return {"a.db", "B.DB", "c.Db", "readonly.db", latin1Name};
}

}  // namespace ordwell::test
