#pragma once

#include "prompt/Prompt.h"

// Prompts as message boxes with plain text (never interpreted as markup).
class MessageBoxPrompt : public Prompt
{
public:
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title) override;
};
