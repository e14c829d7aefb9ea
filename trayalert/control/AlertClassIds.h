#pragma once

// The identifiers the library registers and its type library lists: the
// library itself, the control class with its two interfaces, the property
// page and the common dialog class (with its interface), and their ProgIDs.
namespace AlertClassIds
{
constexpr const char* LibraryName = "nxTRAYALRTCTL";
constexpr const char* Library = "{8FDF1543-E7AD-495C-BC83-1ABCCFBD8CD4}";

constexpr const char* nxTRAYALERT = "{0D5D578C-38C9-46DF-8FE8-7B1CE9499B89}";
constexpr const char* nxTRAYALERTProgId = "nxTRAYALRTCTL.nxTRAYALERT";
constexpr const char* DefaultInterface = "{B163902A-5649-495E-9C94-36B2C4D11FA4}";
constexpr const char* EventInterface = "{E6CF83D4-7434-407F-B298-16B427EB410A}";

constexpr const char* Preview = "{F9C13F76-6417-40B9-B15B-766D760D1A2E}";
constexpr const char* PreviewProgId = "nxTRAYALRTCTL.Preview";
constexpr const char* PreviewInterface = "{90642C8A-800A-4882-AD98-F0E27E3DF835}";

constexpr const char* CDLG = "{FD8ECFFF-BD14-4DF7-877B-2F00E95BE010}";
constexpr const char* CDLGProgId = "nxTRAYALRTCTL.CDLG";
constexpr const char* CDLGInterface = "{8049EF8D-23C2-473C-884F-D72E75B44613}";
} // namespace AlertClassIds
