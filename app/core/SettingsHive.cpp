/*
 * Gives callers a registry object of their own over the hive file in the folder ProgramFolder
 * names at that moment.
 */
#include "SettingsHive.h"

#include "ProgramFolder.h"

#include "registry/HiveFileRegistry.h"

QString SettingsHive::path()
{
    return ProgramFolder::file(QStringLiteral("settings.hive"));
}

std::unique_ptr<RegistryHive> SettingsHive::open()
{
    return std::make_unique<HiveFileRegistry>(path());
}
