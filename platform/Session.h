#pragma once

#include "format/ParadoxLayout.h"
#include "os/Folder.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ordwell {

class EngineCursor;
class EngineLibrary;

// The database session through which tables are opened. It starts the engine
// at the first open and keeps it, and every password given, until it goes; a
// start that fails leaves the engine stopped, so that the next open tries
// again. Tables opened through a session must be closed before it goes.
class Session {
public:
    // Asked for a password when a table refuses the ones given so far; returns
    // nullopt when the user cancels. It must not throw.
    using PasswordHook = std::function<std::optional<std::string>(const std::string& tablePath)>;

    // Looks for the engine library in these folders, in this order.
    explicit Session(std::vector<std::string> libraryFolders);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The program's session: its engine library lies in one of the program's
    // own library folders (os::ProgramLibraryFolders).
    static Session& Default();

    void SetPasswordHook(PasswordHook hook) { passwordHook_ = std::move(hook); }
    // nullopt when no hook is set or the user cancelled.
    std::optional<std::string> AskPassword(const std::string& tablePath) const;
    // The most bytes a password can have, as Paradox stores it.
    static constexpr std::size_t kLongestPassword = paradox::kMaxPasswordLength;
    // Throws EDBEngineError when the engine cannot start or rejects the password.
    void AddPassword(const std::string& password);

    // A handle through which tables are opened, one at a time; throws
    // EDBEngineError when the engine cannot start.
    std::unique_ptr<EngineCursor> NewCursor();

private:
    EngineLibrary& Engine();

    std::vector<std::string> libraryFolders_;
    PasswordHook passwordHook_;
    std::unique_ptr<EngineLibrary> engine_;
};

}  // namespace ordwell
