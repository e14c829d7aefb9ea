#include "CliCommand.h"
#include "InfoCommand.h"
#include "IniCommand.h"
#include "SettingsCommand.h"
#include "UpdateCommand.h"

const QList<CliCommand>& cliCommands()
{
    static const QList<CliCommand> commands = {
        {"settings", SettingsCommand::usage, &SettingsCommand::run},
        {"ini", IniCommand::usage, &IniCommand::run},
        {"info", InfoCommand::usage, &InfoCommand::run},
        {"check-update", UpdateCommand::usage, &UpdateCommand::run},
    };
    return commands;
}
