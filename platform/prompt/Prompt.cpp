/*
 * Keeps one global pointer to the prompt in use and falls back to a prompt that prints to stderr
 * and takes the default answer. ScriptedPrompt records the question, runs the action set for open
 * questions, and only then picks its answer.
 */
#include "Prompt.h"

#include <cstdio>

namespace
{
class StderrPrompt : public Prompt
{
public:
    Answer ask(const QString& text, Buttons buttons, Icon, const QString& title) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
        return defaultAnswer(buttons);
    }
};

Prompt*& installed()
{
    static Prompt* prompt = nullptr;
    return prompt;
}
} // namespace

Prompt::Answer defaultAnswer(Prompt::Buttons buttons)
{
    switch (buttons) {
    case Prompt::Buttons::YesNo:
    case Prompt::Buttons::YesNoCancel:
        return Prompt::Answer::Yes;
    case Prompt::Buttons::RetryCancel:
        return Prompt::Answer::Retry;
    case Prompt::Buttons::Ok:
    case Prompt::Buttons::OkCancel:
        break;
    }
    return Prompt::Answer::Ok;
}

Prompt& Prompt::current()
{
    static StderrPrompt fallback;
    // The installed pointer is used as it stands, so a prompt about to be destroyed must first be
    // replaced through setCurrent().
    return installed() ? *installed() : fallback;
}

bool Prompt::isInstalled()
{
    return installed() != nullptr;
}

void Prompt::setCurrent(Prompt* prompt)
{
    installed() = prompt;
}

Prompt::Answer ScriptedPrompt::ask(const QString& text, Buttons buttons, Icon icon, const QString& title)
{
    m_asked.append({text, buttons, icon, title});
    if (m_whileOpen) {
        // A copy: the action may set another one.
        const auto action = m_whileOpen;
        action(m_asked.last());
    }
    // Looked at after the action, so an answer the action adds can serve this same question.
    if (m_answers.isEmpty()) {
        return defaultAnswer(buttons);
    }
    return m_answers.takeFirst();
}

void ScriptedPrompt::clear()
{
    m_answers.clear();
    m_asked.clear();
    m_whileOpen = nullptr;
}
