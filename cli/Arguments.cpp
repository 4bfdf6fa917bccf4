/*
 * Turns the command line into a Request, or throws EUsage with the reason it cannot be taken.
 * ParseArguments splits each argument into an option, an option with its value or a plain word,
 * and passes it to a Parser, which collects them in one Request. Checks that depend on several
 * options wait for Finish, called after the last argument, so options may stand in any order.
 * HelpText is fixed text, independent of the option table.
 */
#include "cli/Arguments.h"

#include "cli/PathList.h"

#include <algorithm>

namespace ordwell::cli {
namespace {

// One option without a value. Either flag names the Options member it sets, or flag is null and
// kind is what it asks for.
struct Switch {
    char letter;  // 0: none
    std::string_view name;
    bool Options::*flag;  // null for --help and --version
    // Read only where flag is null.
    Request::Kind kind;
};

// Searched from the top, and the first match wins, so letters and names must be unique. Names are
// matched whole: "--rec" is not taken for "--recursive".
constexpr Switch kSwitches[] = {
    {'r', "recursive", &Options::recursive, Request::Kind::CheckOrRepair},
    {0, "follow", &Options::follow, Request::Kind::CheckOrRepair},
    {'q', "quiet", &Options::quiet, Request::Kind::CheckOrRepair},
    {0, "allow-network", &Options::allowNetwork, Request::Kind::CheckOrRepair},
    {0, "without-lease", &Options::withoutLease, Request::Kind::CheckOrRepair},
    {0, "last-only", &Options::lastOnly, Request::Kind::CheckOrRepair},
    {0, "no-index", &Options::noIndex, Request::Kind::CheckOrRepair},
    {0, "rebuild-index", &Options::rebuildIndex, Request::Kind::CheckOrRepair},
    {0, "ignore-lock-files", &Options::ignoreLockFiles, Request::Kind::CheckOrRepair},
    {0, "problems-only", &Options::problemsOnly, Request::Kind::CheckOrRepair},
    {'0', "null", &Options::nulSeparated, Request::Kind::CheckOrRepair},
    {'h', "help", nullptr, Request::Kind::Help},
    {'V', "version", nullptr, Request::Kind::Version},
};

// Gathers the options and words in the order they come. Finish must be called last, as it sets the
// command and checks how the options go together.
class Parser {
public:
    void Switched(char letter, std::string_view name)
    {
        // A letter other than 0 selects by letter, so the entries marked 0 can't match it; with
        // letter 0 the name decides.
        for (const Switch& known : kSwitches) {
            if (letter ? known.letter != letter : known.name != name)
                continue;
            // The first of --help and --version wins: once kind has left CheckOrRepair, a later
            // one does not change it.
            if (known.flag)
                request_.options.*known.flag = true;
            else if (request_.kind == Request::Kind::CheckOrRepair)
                request_.kind = known.kind;
            return;
        }
        throw EUsage(letter ? std::string("unknown option '-") + letter + "'"
                            : "unknown option '--" + std::string(name) + "'");
    }

    // Takes only names that TakesValue accepts. A later file name or format replaces an earlier
    // one, while each exclude pattern is added to the list.
    void Valued(std::string_view name, const std::string& value)
    {
        if (name == "password-file") {
            request_.options.passwordFile = value;
            return;
        }
        if (name == "log") {
            request_.options.logFile = value;
            return;
        }
        if (name == "exclude") {
            request_.options.exclude.push_back(value);
            return;
        }
        // Reached for "format", the one name left. A name added to TakesValue needs its own branch
        // above, or its value would be read as a format.
        if (value == "text")
            request_.options.format = Format::Text;
        else if (value == "json")
            request_.options.format = Format::Json;
        else if (value == "tsv")
            request_.options.format = Format::Tsv;
        else
            throw EUsage("unknown format '" + value + "': give text, json or tsv");
    }

    // The first word is the command, and those after it are paths. The command's spelling is not
    // checked until Finish.
    void Word(const std::string& word)
    {
        if (command_)
            request_.options.paths.push_back(word);
        else
            command_ = word;
    }

    Request Finish()
    {
        // Returned before the checks below, so --help and --version need neither a command nor a
        // path.
        if (request_.kind != Request::Kind::CheckOrRepair)
            return request_;
        if (!command_)
            throw EUsage("no command given: check or repair");
        if (*command_ == "check")
            request_.options.command = Command::Check;
        else if (*command_ == "repair")
            request_.options.command = Command::Repair;
        else
            throw EUsage("unknown command '" + *command_ + "': give check or repair");
        // Refers to the request itself, so the checks below see the command just set.
        const Options& options = request_.options;
        if (options.paths.empty())
            throw EUsage("no folder or table given");
        // Looks for the "-" path among all the paths, since it may stand anywhere between others.
        if (options.nulSeparated && std::find(options.paths.begin(), options.paths.end(), kPathsFromInput)
                                        == options.paths.end())
            throw EUsage("option '-0' applies to the paths read from standard input, and no path is '-'");
        if (options.rebuildIndex && options.command != Command::Repair)
            throw EUsage("option '--rebuild-index' applies only to repair: check writes nothing");
        if (options.rebuildIndex && options.noIndex)
            throw EUsage("options '--rebuild-index' and '--no-index' exclude each other: only an index that was "
                         "checked is rebuilt");
        if (options.ignoreLockFiles && !options.allowNetwork)
            throw EUsage("option '--ignore-lock-files' applies only with --allow-network: elsewhere a table's lock "
                         "file stops no write");
        return request_;
    }

private:
    Request request_;
    // Empty until the first word comes, which is how Word tells the command from a path.
    std::optional<std::string> command_;
};

// Decides whether ParseArguments may take the following argument as a value. Names it does not
// list go to Switched, which rejects unknown ones.
bool TakesValue(std::string_view name)
{
    return name == "format" || name == "password-file" || name == "log" || name == "exclude";
}

}  // namespace

Request ParseArguments(std::span<const std::string> arguments)
{
    Parser parser;
    // The body also advances i, past "--" and past a value given as a separate argument.
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            // Everything after "--" is a word, even with a leading dash; the first is still the
            // command if none came before.
            for (++i; i < arguments.size(); ++i)
                parser.Word(arguments[i]);
            break;
        }
        if (argument.starts_with("--")) {
            // Splits at the first '=', so a value may itself contain one. For "--format=json"
            // equals is 8, the name is the 6 characters from index 2, and the value starts at
            // index 9.
            const std::size_t equals = argument.find('=');
            const std::string name = argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            // Tested before the value is looked at, and the message does not repeat it.
            if (name == "password")
                throw EUsage("passwords are not taken on the command line, where others can read them: "
                             "use --password-file or answer the prompt");
            if (!TakesValue(name)) {
                if (equals != std::string::npos)
                    throw EUsage("option '--" + name + "' takes no value");
                parser.Switched(0, name);
            } else if (equals != std::string::npos) {
                // "--log=" passes on an empty value instead of taking the next argument.
                parser.Valued(name, argument.substr(equals + 1));
            } else if (i + 1 < arguments.size()) {
                // The next argument is taken whatever it looks like: in "--log -q", "-q" is the
                // file name.
                parser.Valued(name, arguments[++i]);
            } else {
                throw EUsage("option '--" + name + "' needs a value");
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            // Letters may be joined: "-rq" is "-r" and "-q". A lone "-" fails the length test
            // above and becomes a word, so it can serve as a path.
            for (char letter : argument.substr(1))
                parser.Switched(letter, {});
        } else {
            parser.Word(argument);
        }
    }
    return parser.Finish();
}

std::string HelpText()
{
    // A raw string, printed with its line breaks and spacing as they stand. An option added to
    // kSwitches or TakesValue must be described here by hand.
    return R"(Usage: ordwell-cli check [OPTION]... PATH...
       ordwell-cli repair [OPTION]... PATH...
Check or repair the auto-increment counter in the header of Paradox tables.

A PATH is a folder, whose *.db tables are examined, or one table; - reads
the paths from standard input, one a line.
check reads only and never opens a table for writing; repair raises each
counter that check would say needs repair, and writes nothing else.
Both also hold each keyed table's primary index (.PX), and its header's
record count, against the table, and say what is out of step; repair
--rebuild-index makes such an index anew, keeping the old one beside it.

  -r, --recursive         examine subfolders too
      --follow            follow symbolic links to folders while recursing,
                          and links named as tables
      --last-only         compare with the last record, not the highest value
      --no-index          do not check the primary indexes
      --rebuild-index     with repair, also rebuild each index that is out of
                          step, missing or unreadable; close every program
                          that uses the tables first
      --allow-network     let repair write where not every program that has a
                          table open can be seen: on Linux any file system
                          but ext2/3/4, XFS, Btrfs, F2FS and tmpfs, on
                          Windows shares other than SMB
      --ignore-lock-files with --allow-network, write beside a table's .LCK too
      --without-lease     let repair write a table that it cannot lease (not
                          its owner, nor root) after a look over /proc, which
                          cannot see every program that may have it open
      --password-file FILE
                          passwords for encrypted tables, one per line
      --exclude GLOB      leave out the tables and subfolders whose name, or
                          path below PATH, matches GLOB; may be repeated
      --format FORMAT     text (the default), json or tsv
      --problems-only     report only the tables and folders with a problem,
                          index problems included, and the summary
      --log FILE          append a JSON line to FILE before and after each
                          counter write and index rebuild
  -0, --null              with -, the paths on standard input end in NUL
                          bytes
  -q, --quiet             no progress display
  -h, --help              show this help and exit
  -V, --version           show the version and exit

Exit status: 0 nothing wrong, 1 counters repaired or indexes rebuilt,
4 problems left, 8 operational error, 16 usage error, 32 interrupted; they
add up, so 5 is some repaired and some left.
See ordwell-cli(1).
)";
}

}  // namespace ordwell::cli
