/*
 * Stands in for the file engine's prompter in tests. Each question is answered from public fields
 * that the test sets beforehand. Each question, error and progress report is appended to public
 * fields that the test reads afterwards. Replace questions take their answers from replaceAnswers,
 * front to back, so the test must queue one answer per conflict it expects.
 */
#pragma once

#include "services/fileops/fileengine.h"

#include <gtest/gtest.h>

#include <deque>

// Answers the file engine's questions from a script and records what was asked.
class ScriptedPrompter : public lintora::services::FilePrompter {
public:
    std::deque<lintora::services::ReplaceAnswer> replaceAnswers; // one per question, in order
    bool deleteAnswer = true;
    // -1 turns cancelling off. With 10, calls reporting done 0 to 9 answer true, and any call with
    // done 10 or more answers false.
    qint64 cancelWhenDoneReaches = -1; // progress answers false from this many units on

    QStringList replaceTargets;
    QList<QStringList> deleteQuestions;
    QStringList errors;
    qint64 lastDone = 0;
    qint64 lastTotal = 0;
    // Becomes true once any call reports less done than the call before it, and stays true.
    bool doneWentBack = false;

    lintora::services::ReplaceAnswer askReplace(const QString&, const QString& target) override
    {
        replaceTargets.append(target);
        // Running out of answers fails the test. The question is then answered with Cancel, so the
        // operation still gets an answer.
        if (replaceAnswers.empty()) {
            ADD_FAILURE() << "unexpected replace question for " << target.toStdString();
            return lintora::services::ReplaceAnswer::Cancel;
        }
        const auto answer = replaceAnswers.front();
        replaceAnswers.pop_front();
        return answer;
    }
    bool askDeleteForGood(const QStringList& paths) override
    {
        deleteQuestions.append(paths);
        return deleteAnswer;
    }
    void reportError(const QString& message) override { errors.append(message); }
    bool progress(qint64 done, qint64 total, const QString&) override
    {
        doneWentBack = doneWentBack || done < lastDone;
        lastDone = done;
        lastTotal = total;
        return cancelWhenDoneReaches < 0 || done < cancelWhenDoneReaches;
    }
};
