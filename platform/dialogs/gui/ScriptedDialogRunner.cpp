/*
 * Plays a prepared list of answers in place of real dialogs. Each dialog method first records its
 * request, then next() runs the while-open hook and takes the oldest answer, which is turned into
 * that dialog's result. File and colour answers are filled up from the request, while font, print
 * and page setup answers are complete results and are passed on as they stand.
 */
#include "ScriptedDialogRunner.h"

namespace
{
constexpr quint32 WrongAnswerKind = 0xFFFF;

// The result for an answer that is no value: cancel, failure or the wrong kind.
template <typename Result> Result unanswered(const ScriptedDialogRunner::Answer& answer)
{
    // For Cancel nothing is changed: the result keeps its default code and values.
    Result result;
    if (const auto* failure = std::get_if<ScriptedDialogRunner::Failure>(&answer)) {
        result.code = failure->code;
        result.extendedError = failure->extendedError;
    } else if (!std::holds_alternative<ScriptedDialogRunner::Cancel>(answer)) {
        result.code = DialogRunner::Failed;
        result.extendedError = WrongAnswerKind;
    }
    return result;
}

// The scripted value when the answer is one, else the unanswered result.
template <typename Result> Result valueOr(const ScriptedDialogRunner::Answer& answer)
{
    // Works for the result types that are themselves alternatives of Answer; a FileAnswer given to
    // a font dialog, say, falls through to the wrong-kind failure.
    if (const auto* value = std::get_if<Result>(&answer)) {
        return *value;
    }
    return unanswered<Result>(answer);
}
} // namespace

ScriptedDialogRunner::Answer ScriptedDialogRunner::next()
{
    // The hook runs before the list is looked at, so it can still add the answer for the dialog
    // that is open. A dialog started inside the hook takes its answer first.
    if (m_whileOpen) {
        m_whileOpen();
    }
    if (m_answers.isEmpty()) {
        return Cancel{};
    }
    return m_answers.takeFirst();
}

DialogRunner::FileResult ScriptedDialogRunner::fileAnswer(const FileRequest& request)
{
    const Answer answer = next();
    const auto* file = std::get_if<FileAnswer>(&answer);
    if (!file) {
        return unanswered<FileResult>(answer);
    }
    FileResult result;
    result.code = Ok;
    result.fileNames = file->fileNames;
    result.filterIndex = file->filterIndex != 0 ? file->filterIndex : request.filterIndex;
    // An explicit false in the answer wins over a checked box in the request; only an unset value
    // falls back.
    result.readOnlyChecked = file->readOnlyChecked.value_or(request.readOnlyChecked);
    return result;
}

DialogRunner::FileResult ScriptedDialogRunner::openFile(const FileRequest& request)
{
    // Recorded before the answer is fetched, so the hook already finds this request in
    // openRequests().
    m_open.append(request);
    return fileAnswer(request);
}

DialogRunner::FileResult ScriptedDialogRunner::saveFile(const FileRequest& request)
{
    m_save.append(request);
    return fileAnswer(request);
}

DialogRunner::ColorResult ScriptedDialogRunner::chooseColor(const ColorRequest& request)
{
    m_color.append(request);
    const Answer answer = next();
    ColorResult result;
    if (const auto* color = std::get_if<ColorAnswer>(&answer)) {
        result.code = Ok;
        result.color = color->color;
        result.customColors = color->customColors.value_or(request.customColors);
    } else {
        result = unanswered<ColorResult>(answer);
        // The custom colours survive a cancel or a failure too, exactly as they were passed in.
        result.customColors = request.customColors;
    }
    return result;
}

DialogRunner::FontResult ScriptedDialogRunner::chooseFont(const FontRequest& request)
{
    m_font.append(request);
    return valueOr<FontResult>(next());
}

DialogRunner::PrintResult ScriptedDialogRunner::print(const PrintRequest& request)
{
    m_print.append(request);
    return valueOr<PrintResult>(next());
}

DialogRunner::PageSetupResult ScriptedDialogRunner::pageSetup(const PageSetupRequest& request)
{
    m_pageSetup.append(request);
    return valueOr<PageSetupResult>(next());
}

qsizetype ScriptedDialogRunner::runs() const
{
    // Counts requests, not answers, so cancelled and failed dialogs are included, as is one still
    // open when the hook asks.
    return m_open.size() + m_save.size() + m_color.size() + m_font.size() + m_print.size() + m_pageSetup.size();
}
