#pragma once

#include <QtGlobal>

#include <cstddef>

// The alert record handed to the hosted tray alert control, laid out byte for
// byte as the control's record type. Object fields (picture, font, strings)
// are 32-bit references into AlertObjects; 0 is none. Bytes the program does
// not fill stay zero.
struct AlertRecord {
    qint32 gradient = 0;           // 0x00
    quint32 backColor = 0;         // 0x04
    quint32 highlightColor = 0;    // 0x08
    qint16 textInset = 0;          // 0x0C boolean: 0 false, -1 true
    qint16 playSound = 0;          // 0x0E boolean
    qint32 reserved10 = 0;         // 0x10
    float width = 0;               // 0x14
    quint32 picture = 0;           // 0x18 picture reference
    quint32 foreColor = 0;         // 0x1C
    float height = 0;              // 0x20
    quint32 borderColor = 0;       // 0x24
    float linkWidth = 0;           // 0x28
    qint32 reserved2C = 0;         // 0x2C
    qint16 reserved30 = 0;         // 0x30
    qint16 reserved32 = 0;         // 0x32
    quint8 endTransparency = 0;    // 0x34
    quint8 reserved35 = 0;         // 0x35
    qint16 reserved36 = 0;         // 0x36
    qint32 style = 0;              // 0x38
    qint16 closeButton = 0;        // 0x3C boolean
    qint16 reserved3E = 0;         // 0x3E
    qint32 reserved40 = 0;         // 0x40
    qint32 reserved44 = 0;         // 0x44
    qint32 closeDelay = 0;         // 0x48
    qint16 reserved4C = 0;         // 0x4C
    quint8 startTransparency = 0;  // 0x4E
    quint8 reserved4F = 0;         // 0x4F
    quint32 font = 0;              // 0x50 font reference
    quint32 text = 0;              // 0x54 string reference
    quint32 clickReturn = 0;       // 0x58 string reference
    quint32 soundFile = 0;         // 0x5C string reference
};

static_assert(sizeof(AlertRecord) == 0x60);
static_assert(offsetof(AlertRecord, backColor) == 0x04);
static_assert(offsetof(AlertRecord, highlightColor) == 0x08);
static_assert(offsetof(AlertRecord, textInset) == 0x0C);
static_assert(offsetof(AlertRecord, playSound) == 0x0E);
static_assert(offsetof(AlertRecord, width) == 0x14);
static_assert(offsetof(AlertRecord, picture) == 0x18);
static_assert(offsetof(AlertRecord, foreColor) == 0x1C);
static_assert(offsetof(AlertRecord, height) == 0x20);
static_assert(offsetof(AlertRecord, borderColor) == 0x24);
static_assert(offsetof(AlertRecord, linkWidth) == 0x28);
static_assert(offsetof(AlertRecord, reserved30) == 0x30);
static_assert(offsetof(AlertRecord, reserved32) == 0x32);
static_assert(offsetof(AlertRecord, endTransparency) == 0x34);
static_assert(offsetof(AlertRecord, reserved36) == 0x36);
static_assert(offsetof(AlertRecord, style) == 0x38);
static_assert(offsetof(AlertRecord, closeButton) == 0x3C);
static_assert(offsetof(AlertRecord, reserved40) == 0x40);
static_assert(offsetof(AlertRecord, reserved44) == 0x44);
static_assert(offsetof(AlertRecord, closeDelay) == 0x48);
static_assert(offsetof(AlertRecord, startTransparency) == 0x4E);
static_assert(offsetof(AlertRecord, font) == 0x50);
static_assert(offsetof(AlertRecord, text) == 0x54);
static_assert(offsetof(AlertRecord, clickReturn) == 0x58);
static_assert(offsetof(AlertRecord, soundFile) == 0x5C);
