#pragma once

#include <QVariant>
#include <QVariantList>

class QObject;

// Calls a member of an event sink by name, the way late-bound sinks are
// reached: the first method (slot or invokable) of that name taking as many
// arguments, each argument converted to the parameter's type. Returns false
// when the sink has no such member or an argument does not convert; result
// (when given) receives the member's return value, empty for none.
bool callEventSink(QObject* sink, const char* name, const QVariantList& args, QVariant* result = nullptr);
