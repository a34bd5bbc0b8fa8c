/*
 * Turns the program's arguments into a CommandLine in one pass from left to right. Arguments with
 * a leading dash are matched as options, and the toolkit's one-dash options are stepped over
 * together with their value. Every other argument is either a vCard file to import or the one book
 * folder. The first conflicting or unknown argument ends the pass and is returned as the error,
 * with the fields set so far kept.
 */
#include "app/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string_view>

namespace app {

namespace {

// The toolkit's options that take the next argument as their value.
constexpr std::string_view kToolkitOptionsWithValue[] = {
    "-platform",        "-platformpluginpath",
    "-platformtheme",   "-plugin",
    "-qwindowgeometry", "-geometry",
    "-qwindowtitle",    "-title",
    "-qwindowicon",     "-icon",
    "-display",         "-name",
    "-style",           "-stylesheet",
    "-session",
};

// `suffix` in lower case.
bool endsWithAnyCase(std::string_view name, std::string_view suffix)
{
    if (name.size() < suffix.size()) {
        return false;
    }
    // Compares the name's last characters, lowered, with the suffix, so "Book.VCF" matches ".vcf";
    // the suffix itself must already be lower case.
    return std::equal(suffix.begin(), suffix.end(), name.end() - static_cast<std::ptrdiff_t>(suffix.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

bool isVCardName(std::string_view name)
{
    return endsWithAnyCase(name, ".vcf") || endsWithAnyCase(name, ".vcard");
}

} // namespace

CommandLine parseCommandLine(const std::vector<std::string>& args)
{
    CommandLine line;
    // Records the error and hands back a copy of the line so far, so each failure is a single
    // return.
    auto fail = [&line](StartError::Kind kind, const std::string& subject) {
        line.error = StartError{kind, subject};
        return line;
    };
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // A lone "-" is one character long and so counts as a name, not an option.
        if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--help" || arg == "-h") {
                line.help = true;
            } else if (arg == "--user-book") {
                // --user-book after a folder name would be a second folder.
                if (line.place == BookPlace::NamedFolder) {
                    return fail(StartError::Kind::SecondFolder, arg);
                }
                line.place = BookPlace::UserFolder;
            } else if (arg[1] == '-') {
                return fail(StartError::Kind::UnknownOption, arg);
            } else if (std::ranges::find(kToolkitOptionsWithValue, arg) !=
                           std::end(kToolkitOptionsWithValue) &&
                       i + 1 < args.size()) {
                // Only when a value follows: "-style fusion book" skips "fusion" and takes "book"
                // as the folder, while a trailing "-style" skips nothing. Other one-dash options
                // are skipped alone.
                ++i;
            }
            continue;
        }
        // Once --user-book was seen, every name is imported whatever its ending.
        if (line.place == BookPlace::UserFolder || isVCardName(arg)) {
            line.vcardFiles.push_back(arg);
        } else if (line.place == BookPlace::NamedFolder) {
            return fail(StartError::Kind::SecondFolder, arg);
        } else {
            line.place = BookPlace::NamedFolder;
            line.folder = arg;
        }
    }
    return line;
}

} // namespace app
