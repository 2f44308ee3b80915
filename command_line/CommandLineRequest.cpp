/*
 * Turns the program's arguments into a request or a one-line error in Russian. WantsCommandLine
 * takes a quick look for a long option and checks nothing else. ParseCommandLine works in two
 * steps: a loop reads the arguments left to right into the request, then the checks after it test
 * the combination, since options may stand before or after the folders. The first fault found ends
 * the parse, so the error must be looked at before the request. CommandMode::Window stands for "no
 * action read yet".
 */
#include "CommandLineRequest.h"

#include "name_rules/NameRules.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

namespace {

struct ModeOption {
    std::string_view name;
    CommandMode mode;
};

// The names are matched exactly. Window has no entry, so ModeOf cannot return it. The count is
// written out: a new option needs it raised, and its line in CommandLineHelp is added by hand.
constexpr std::array<ModeOption, 10> ModeOptions{{
    {"--lower", CommandMode::Lower},
    {"--upper", CommandMode::Upper},
    {"--first-capital", CommandMode::FirstCapital},
    {"--ext", CommandMode::Extension},
    {"--remove-ext", CommandMode::RemoveExtension},
    {"--undo", CommandMode::Undo},
    {"--redo", CommandMode::Redo},
    {"--history", CommandMode::History},
    {"--help", CommandMode::Help},
    {"--version", CommandMode::Version},
}};

// "--" alone has size 2 and is not a long option, which leaves it free to end the options.
bool IsLongOption(const std::string& argument)
{
    return argument.size() > 2 && argument.compare(0, 2, "--") == 0;
}

bool IsFlag(std::string_view name)
{
    return name == "--recursive" || name == "--dry-run" || name == "--verbose";
}

std::optional<CommandMode> ModeOf(std::string_view name)
{
    for (const ModeOption& option : ModeOptions)
        if (option.name == name)
            return option.mode;
    return std::nullopt;
}

// A new mode not listed here falls to the default, and the parser then holds it to the rules of
// --undo and --history: exactly one folder and no mask.
bool RenamesNames(CommandMode mode)
{
    switch (mode) {
    case CommandMode::Lower:
    case CommandMode::Upper:
    case CommandMode::FirstCapital:
    case CommandMode::Extension:
    case CommandMode::RemoveExtension:
        return true;
    default:
        return false;
    }
}

std::string Quoted(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

} // namespace

bool WantsCommandLine(const std::vector<std::string>& arguments)
{
    for (const std::string& argument : arguments) {
        if (argument == "--")
            return false;
        if (IsLongOption(argument))
            return true;
    }
    return false;
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    ParsedCommandLine parsed;
    CommandLineRequest& request = parsed.request;
    std::string modeName;
    // Kept apart from the mask's text, because "--mask=" gives an empty mask and must still count
    // as given.
    bool maskGiven = false;
    bool optionsEnded = false;
    // Returns a copy of parsed, so a failed result also holds whatever was read before the fault.
    const auto fail = [&parsed](std::string error) {
        parsed.error = std::move(error);
        return parsed;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument go in as folders too; whether they can be opened is
        // checked later, when the command takes its folders.
        if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
            request.folders.push_back(argument);
            continue;
        }
        if (argument == "--") {
            // Acts once: in "-- -- -x" the second "--" and "-x" are both folders.
            optionsEnded = true;
            continue;
        }
        if (!IsLongOption(argument))
            return fail("неизвестный параметр " + Quoted(argument) + " (папку с таким именем задают после «--»)");
        // "--name=value" or "--name value" for the options that take a value.
        std::string name = argument;
        std::optional<std::string> value;
        // Split at the first '=', so "--mask=a=b" has the value "a=b".
        if (const std::size_t equals = argument.find('='); equals != std::string::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const bool takesValue = name == "--ext" || name == "--mask";
        if (value && !takesValue) {
            // "--bogus=1" is unknown, not an option given a value.
            if (!IsFlag(name) && !ModeOf(name))
                return fail("неизвестный параметр " + Quoted(argument));
            return fail("параметр " + Quoted(name) + " не принимает значения");
        }
        if (takesValue && !value) {
            // An option is never taken as the value: "--ext --dry-run d"
            // would rename for real what was only to be shown.
            if (i + 1 >= arguments.size() || arguments[i + 1].compare(0, 2, "--") == 0)
                return fail("после " + Quoted(name) + " нужно значение");
            // Steps over the value, or the loop would read it again as a folder: in "--ext txt d"
            // only "d" becomes one.
            value = arguments[++i];
        }
        // An empty new extension removes every extension, which the window
        // asks about first; here it is asked for by its own option.
        if (name == "--ext" && NormalizeExt(*value).empty())
            return fail("после «--ext» нужно расширение (удалить расширения — «--remove-ext»)");
        if (name == "--mask") {
            if (maskGiven)
                return fail("параметр «--mask» задан дважды");
            maskGiven = true;
            request.mask = *value;
        } else if (name == "--recursive") {
            request.recursive = true;
        } else if (name == "--dry-run") {
            request.dryRun = true;
        } else if (name == "--verbose") {
            request.verbose = true;
        } else if (const std::optional<CommandMode> mode = ModeOf(name)) {
            // The mode is Window only until an action is read, so the same action given twice
            // fails as well.
            if (request.mode != CommandMode::Window)
                return fail("действие задают одно: " + Quoted(modeName) + " и " + Quoted(name));
            request.mode = *mode;
            modeName = name;
            // Only --ext brings a value this far: --mask was handled above, and other options with
            // a value were refused.
            if (value)
                request.extension = *value;
        } else {
            return fail("неизвестный параметр " + Quoted(argument));
        }
    }
    const CommandMode mode = request.mode;
    if (mode == CommandMode::Window)
        return fail("не задано действие: --lower, --upper, --first-capital, --ext, --remove-ext, --undo, --redo "
                    "или --history");
    // Checked before the folder rules, because these two modes take no folder at all.
    if (mode == CommandMode::Help || mode == CommandMode::Version) {
        if (!request.folders.empty() || maskGiven || request.recursive || request.dryRun || request.verbose)
            return fail("при " + Quoted(modeName) + " другие параметры не нужны");
        return parsed;
    }
    // Undo, redo and history are left to this branch; --verbose passes for the first two, which
    // rename files and can name each one.
    if (!RenamesNames(mode)) {
        if (maskGiven || request.recursive || request.dryRun)
            return fail("«--mask», «--recursive» и «--dry-run» не применяются к " + Quoted(modeName));
        if (mode == CommandMode::History && request.verbose)
            return fail("«--verbose» не применяется к «--history»");
        // Folders are counted as given: "--undo d d" has two and fails.
        if (request.folders.size() != 1)
            return fail("для " + Quoted(modeName) + " нужна одна папка");
        return parsed;
    }
    if (request.folders.empty())
        return fail("не задана папка");
    return parsed;
}

// Adjacent literals are joined before any + is applied, so each + has a std::string on one side;
// an edit that splits the expression must keep that.
std::string CommandLineHelp(const std::string& program)
{
    const std::string p = program;
    return "Использование:\n"
           "  " + p + " [ПАПКА]                    окно программы\n"
           "  " + p + " --lower|--upper|--first-capital [ПАРАМЕТРЫ] ПАПКА...\n"
           "                                     маленькие буквы, ЗАГЛАВНЫЕ буквы, первая буква Заглавная\n"
           "  " + p + " --ext РАСШ [ПАРАМЕТРЫ] ПАПКА...   новое расширение (\"txt\", \".txt\")\n"
           "  " + p + " --remove-ext [ПАРАМЕТРЫ] ПАПКА... удалить расширения\n"
           "  " + p + " --undo ПАПКА               отменить последнюю команду в папке (окна или командной строки)\n"
           "  " + p + " --redo ПАПКА               повторить отменённую команду\n"
           "  " + p + " --history ПАПКА            команды папки, новые первыми (время, команда, число файлов)\n"
           "  " + p + " --help | --version\n"
           "Параметры:\n"
           "  --mask МАСКА   какие файлы брать, как маска страницы (\"*.txt;*.htm\"; по умолчанию \"*.*\")\n"
           "  --recursive    и файлы всех папок ниже; папки не переименовываются;\n"
           "                 ссылки на папки и скрытые папки не обходятся\n"
           "  --dry-run      показать каждое изменение как «старое → новое» и ничего не менять\n"
           "  --verbose      называть каждое переименование, когда оно сделано (и при --undo, --redo)\n"
           "  --             конец параметров (папка может называться \"-x\")\n"
           "Файл никогда не заменяется: если новое имя занято, файл пропускается.\n"
           "Код выхода: 0 — всё переименовано или уже так; 1 — что-то не удалось или пропущено, или нечего\n"
           "отменить; 2 — ошибка в параметрах или папку не открыть (ничего не изменено); 130 — остановлено\n"
           "(Ctrl+C или SIGTERM) после текущего файла.\n"
           "История у окна и командной строки общая: Ctrl+Z в окне отменяет команду командной строки,\n"
           "а --undo — команду окна. Экран не нужен (SSH, cron).\n";
}
