#pragma once

#include "DialogRunner.h"

#include <QList>

#include <functional>
#include <optional>
#include <variant>

// The dialogs of tests: every request is recorded, and each dialog takes the
// next answer of a script (a file name, a colour, a font, print or page
// settings, cancel, a failure). An empty script cancels. An answer of another
// kind than the dialog asked fails the dialog (extended error 0xFFFF), so a
// test that scripted the wrong dialog sees it.
class ScriptedDialogRunner : public DialogRunner
{
public:
    struct FileAnswer {
        QStringList fileNames;
        qint32 filterIndex = 0; // 0: the one asked for
        std::optional<bool> readOnlyChecked; // unset: as asked
    };
    struct ColorAnswer {
        quint32 color = 0;
        std::optional<std::array<quint32, 16>> customColors; // unset: as asked
    };
    struct Cancel {
    };
    struct Failure {
        quint32 extendedError = 0;
        qint32 code = Failed;
    };
    using Answer = std::variant<Cancel, Failure, FileAnswer, ColorAnswer, FontResult, PrintResult, PageSetupResult>;

    void answer(Answer next) { m_answers.append(std::move(next)); }
    void answerFile(const QString& fileName, qint32 filterIndex = 0)
    {
        answer(FileAnswer{{fileName}, filterIndex, {}});
    }
    void answerColor(quint32 color) { answer(ColorAnswer{color, {}}); }
    void answerCancel() { answer(Cancel{}); }
    void answerFailure(quint32 extendedError, qint32 code = Failed) { answer(Failure{extendedError, code}); }
    qsizetype pendingAnswers() const { return m_answers.size(); }

    // Called while each dialog is up, before it answers (for what happens
    // while a dialog is open).
    void setWhileOpen(std::function<void()> whileOpen) { m_whileOpen = std::move(whileOpen); }

    FileResult openFile(const FileRequest& request) override;
    FileResult saveFile(const FileRequest& request) override;
    ColorResult chooseColor(const ColorRequest& request) override;
    FontResult chooseFont(const FontRequest& request) override;
    PrintResult print(const PrintRequest& request) override;
    PageSetupResult pageSetup(const PageSetupRequest& request) override;

    const QList<FileRequest>& openRequests() const { return m_open; }
    const QList<FileRequest>& saveRequests() const { return m_save; }
    const QList<ColorRequest>& colorRequests() const { return m_color; }
    const QList<FontRequest>& fontRequests() const { return m_font; }
    const QList<PrintRequest>& printRequests() const { return m_print; }
    const QList<PageSetupRequest>& pageSetupRequests() const { return m_pageSetup; }
    // How many dialogs were run, of every kind.
    qsizetype runs() const;

private:
    Answer next();
    FileResult fileAnswer(const FileRequest& request);

    QList<Answer> m_answers;
    std::function<void()> m_whileOpen;
    QList<FileRequest> m_open;
    QList<FileRequest> m_save;
    QList<ColorRequest> m_color;
    QList<FontRequest> m_font;
    QList<PrintRequest> m_print;
    QList<PageSetupRequest> m_pageSetup;
};
