#include "CliCommand.h"
#include "IniCommand.h"

const QList<CliCommand>& cliCommands()
{
    static const QList<CliCommand> commands = {
        {"ini", IniCommand::usage, &IniCommand::run},
    };
    return commands;
}
