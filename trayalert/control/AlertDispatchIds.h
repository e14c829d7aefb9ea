#pragma once

#include <QtGlobal>

// The dispatch identifiers of the tray alert control: its methods and
// properties (default interface) and its events (event interface). Hosts that
// bind late reach the members by these numbers; they never change.
namespace AlertDispatchIds
{
// Methods
constexpr qint32 OpenIt = 0x6003001C;
constexpr qint32 CloseIt = 0x6003001D;
constexpr qint32 SetBackPicture = 0x60030033;
constexpr qint32 GetAlert = 0x6003002C;
constexpr qint32 SetAlertTransparent = 0x60030045;

// Properties
constexpr qint32 BackColor = 0x68030019;
constexpr qint32 Font = qint32(0xFFFFFE00u); // the standard font identifier
constexpr qint32 ForeColor = 0x68030018;
constexpr qint32 StartTransparency = 0x68030035;
constexpr qint32 EndTransparency = 0x68030034;
constexpr qint32 DefaultIcon = 0x68030017;
constexpr qint32 GradientAdjustment = 0x68030016;
constexpr qint32 PlaySound = 0x68030015;
constexpr qint32 TextInset = 0x6803002D;
constexpr qint32 Speed = 0x68030014;
constexpr qint32 SoundList = 0x68030013;

// Events
constexpr qint32 Click = 1;
constexpr qint32 DblClick = 2;
constexpr qint32 MouseDown = 3;
constexpr qint32 MouseMove = 4;
constexpr qint32 MouseUp = 5;
constexpr qint32 CloseClick = 6;
constexpr qint32 OpenDone = 7;
constexpr qint32 CloseDone = 8;
} // namespace AlertDispatchIds
