/*
 * Reads, writes, lists and deletes named values in one section of the settings store. The
 * arguments are first split into plain words and options; a help request is answered next, then a
 * bad option is reported, and only after that is the first word taken as the verb. A verb runs
 * only with the right number of words after it; everything else falls through to the usage
 * message. Nothing here catches what a store call throws, so it would pass on to the caller.
 */
#include "SettingsCommand.h"

#include "CliCommand.h"

#include "core/MRegistry.h"
#include "core/Startup.h"

namespace
{
const char* const kHelp = "\n"
                          "Names compare without regard to letter case. get prints the stored text, or an\n"
                          "empty line when the name is not stored (exit code 0, as the store returns \"\").\n"
                          "set stores each NAME VALUE pair in turn. list prints NAME=VALUE lines in stored\n"
                          "order (numbers in decimal). delete of a name that is not stored is not an error.\n"
                          "Put -- before a NAME or VALUE that starts with \"--\". Errors of the store are\n"
                          "printed as \"error NUMBER: TEXT\" with exit code 1, e.g.\n"
                          "error 0x800403EA: Key may not be empty\n";

struct Parsed {
    QString section = Startup::settingsSection();
    QStringList words;
    bool help = false;
    QString problem;
};

// Options may stand anywhere among the words until a lone -- ends them. A repeated --section keeps
// the last name, and of several bad options the last one's message is kept.
Parsed parse(const QStringList& args)
{
    Parsed p;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // A single dash does not make an option, so a value such as -5 needs no -- before it.
        if (optionsEnded || !arg.startsWith(QLatin1String("--"))) {
            p.words.append(arg);
        } else if (arg == QLatin1String("--")) {
            optionsEnded = true;
        } else if (arg == QLatin1String("--help")) {
            p.help = true;
        } else if (arg == QLatin1String("--section") && i + 1 < args.size()) {
            // The next argument is taken as it stands, even if it starts with --. When none
            // follows, --section drops to the last branch and gets its own message.
            p.section = args.at(++i);
        } else if (arg.startsWith(QLatin1String("--section="))) {
            // The prefix is 10 characters long: --section=Main gives Main, and --section= gives an
            // empty name.
            p.section = arg.mid(10);
        } else {
            p.problem = arg == QLatin1String("--section") ? QStringLiteral("--section needs a section name")
                                                          : QStringLiteral("unknown option %1").arg(arg);
        }
    }
    return p;
}

QString dataText(const RegistryValue& value)
{
    switch (value.type) {
    case Registry::REG_SZ:
        return value.text;
    case Registry::REG_DWORD:
        return QString::number(value.number);
    default:
        // Every other type is shown as its bytes in hexadecimal: 01 and AB print as 01,ab.
        return QString::fromLatin1(value.bytes.toHex(','));
    }
}
} // namespace

const char* const SettingsCommand::usage = "settings get NAME [--section S]\n"
                                           "settings set NAME VALUE [NAME VALUE ...] [--section S]\n"
                                           "settings list [--section S]\n"
                                           "settings delete NAME [--section S]";

int SettingsCommand::run(const QStringList& args, QTextStream& out, QTextStream& err)
{
    const Parsed p = parse(args);
    if (p.help) {
        for (const QString& line : QString::fromLatin1(usage).split(QLatin1Char('\n'))) {
            out << "bidlark-cli " << line << '\n';
        }
        out << kHelp;
        return 0;
    }
    if (!p.problem.isEmpty()) {
        err << "bidlark-cli settings: " << p.problem << '\n';
        return cliUsage(err, "settings");
    }
    // value(0) is an empty string when there are no words, so a bare call matches no verb.
    const QString verb = p.words.value(0);
    const QStringList rest = p.words.mid(1);
    if (verb == QLatin1String("get") && rest.size() == 1) {
        out << GetSettingString(Startup::appName(), p.section, rest.at(0), QString()) << '\n';
        return 0;
    }
    // An odd count is refused before anything is stored: set A 1 B leaves three words.
    if (verb == QLatin1String("set") && !rest.isEmpty() && rest.size() % 2 == 0) {
        for (qsizetype i = 0; i < rest.size(); i += 2) {
            SaveSettingString(Startup::appName(), p.section, rest.at(i), rest.at(i + 1));
        }
        return 0;
    }
    if (verb == QLatin1String("list") && rest.isEmpty()) {
        for (const RegistryNamedValue& value : GetAllSettings(Startup::appName(), p.section)) {
            out << value.name << '=' << dataText(value.value) << '\n';
        }
        return 0;
    }
    if (verb == QLatin1String("delete") && rest.size() == 1) {
        DeleteSetting(Startup::appName(), p.section, rest.at(0));
        return 0;
    }
    return cliUsage(err, "settings");
}
