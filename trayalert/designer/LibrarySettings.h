#pragma once

#include <QString>

// Settings of the control library, kept in the settings hive beside the
// library file under HKEY_LOCAL_MACHINE\SOFTWARE\nxTRAYALRTCTL.
namespace LibrarySettings
{

// The control's home page, shown as the link of the Preview page
// (value "HomePage"; a built-in address when it is not set).
QString homePage();
QString defaultHomePage();
// The folder of the file this code was loaded from (the library, or the
// program that links the control).
QString libraryFolder();

} // namespace LibrarySettings
