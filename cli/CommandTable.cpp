/*
 * Maps each command word of bidlark-cli to its usage text and the function that runs it. The table
 * is built on the first call of cliCommands and handed out by constant reference, so callers share
 * one list and cannot change it.
 */
#include "AccountCommand.h"
#include "AddCommand.h"
#include "BidCommand.h"
#include "BrowserCommand.h"
#include "CalendarCommand.h"
#include "CaptureCommand.h"
#include "CliCommand.h"
#include "ClockCommand.h"
#include "FolderCommand.h"
#include "GroupCommand.h"
#include "HistoryCommand.h"
#include "InfoCommand.h"
#include "IniCommand.h"
#include "ListCommand.h"
#include "RemoveCommand.h"
#include "RunCommand.h"
#include "SettingsCommand.h"
#include "UpdateCommand.h"

const QList<CliCommand>& cliCommands()
{
    // A row holds the word typed, the usage text and the address of run. Commands such as
    // FolderCommand pass the same word to cliUsage, so a renamed row and that argument have to
    // change together.
    static const QList<CliCommand> commands = {
        {"folder", FolderCommand::usage, &FolderCommand::run},
        {"settings", SettingsCommand::usage, &SettingsCommand::run},
        {"ini", IniCommand::usage, &IniCommand::run},
        {"info", InfoCommand::usage, &InfoCommand::run},
        {"add", AddCommand::usage, &AddCommand::run},
        {"remove", RemoveCommand::usage, &RemoveCommand::run},
        {"group", GroupCommand::usage, &GroupCommand::run},
        {"list", ListCommand::usage, &ListCommand::run},
        {"history", HistoryCommand::usage, &HistoryCommand::run},
        {"account", AccountCommand::usage, &AccountCommand::run},
        {"run", RunCommand::usage, &RunCommand::run},
        {"bid", BidCommand::usage, &BidCommand::run},
        {"check-update", UpdateCommand::usage, &UpdateCommand::run},
        {"clock", ClockCommand::usage, &ClockCommand::run},
        {"calendar", CalendarCommand::usage, &CalendarCommand::run},
        {"capture", CaptureCommand::usage, &CaptureCommand::run},
        {"browser", BrowserCommand::usage, &BrowserCommand::run},
    };
    return commands;
}
