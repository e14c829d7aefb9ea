#pragma once

#include <QList>
#include <QString>

#include <functional>

// One way to ask the user something: a message with buttons and an icon,
// answered with the button pressed. The desktop program installs a message-box
// backend; tests install a ScriptedPrompt; without either, prompts are
// answered with the default button and written to stderr.
class Prompt
{
public:
    enum class Icon { None, Critical, Question, Exclamation, Information };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
    enum class Answer { Ok, Cancel, Yes, No, Retry };

    virtual ~Prompt() = default;
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title) = 0;

    // The prompt in use; never null.
    static Prompt& current();
    // Installs prompt (not owned); nullptr restores the stderr prompt.
    static void setCurrent(Prompt* prompt);
    // Whether a prompt was installed (else current() is the stderr prompt).
    static bool isInstalled();

    // Default title for the program's messages.
    static QString applicationTitle() { return QStringLiteral("Bidlark"); }
};

// Answers from a script, and records every question. An empty script answers
// with the first button of the set (Ok, Yes, Retry).
class ScriptedPrompt : public Prompt
{
public:
    struct Asked {
        QString text;
        Buttons buttons;
        Icon icon;
        QString title;
    };

    void setNextAnswer(Answer answer) { m_answers.append(answer); }
    // Runs while a question is open, before it is answered, as a user's
    // window would let other things happen meanwhile.
    void setWhileOpen(std::function<void(const Asked&)> action) { m_whileOpen = std::move(action); }
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& title) override;

    const QList<Asked>& asked() const { return m_asked; }
    void clear();

private:
    QList<Answer> m_answers;
    QList<Asked> m_asked;
    std::function<void(const Asked&)> m_whileOpen;
};

Prompt::Answer defaultAnswer(Prompt::Buttons buttons);
