#pragma once

#include "app/reading/readingcontroller.h"
#include "app/reading/readingwindow.h"
#include "app/start/startedwindow.h"
#include "platform/copies/windowmessage.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QShowEvent>
#include <QString>

#include <memory>

namespace lintora::app {

// What the reading programs' main windows share around their frame (QWidget or QMainWindow):
// the reading controller they make in their constructor, the start document, and the handlers that
// deliver posted messages, run FormShow right after the first show and FormClose on the first
// close, and hand keys and activation to the controller. Each window adds its own FormShow and
// FormClose.
template <class Frame>
class ReadingFrame : public Frame,
                     public lintora::platform::WindowMessageReceiver,
                     public StartedWindow,
                     public ReadingWindow {
public:
    using Frame::Frame;

    // The window's reading controller (made by the window's constructor).
    ReadingController& Controller() { return *m_controller; }

    // StartedWindow
    QWidget* widget() override { return this; }
    void SetStartDocument(const QString& document) override { m_startDocument = document; }
    QString StartDocument() const override { return m_startDocument; }
    bool IsReady() const override { return m_ready && !m_controller->IsBusy(); }

    // WindowMessageReceiver: the controller answers.
    lintora::platform::LRESULT handleMessage(quint32 msg, lintora::platform::WPARAM wParam,
                                             lintora::platform::LPARAM lParam) override
    {
        return m_controller->handleMessage(msg, wParam, lParam);
    }

    // Opens the start document; run once, from the event loop right after the window was first
    // shown (not when it was closed before).
    virtual void FormShow() = 0;
    // Stores what the window keeps; run once, when the window closes.
    virtual void FormClose() = 0;

protected:
    bool event(QEvent* e) override
    {
        if (lintora::platform::deliverPostedMessage(e, *this))
            return true;
        return Frame::event(e);
    }

    void showEvent(QShowEvent* e) override
    {
        Frame::showEvent(e);
        if (e->spontaneous() || m_shown)
            return;
        m_shown = true;
        // The show event comes before the window is on the screen: a message box of the start
        // document would stand alone. Messages of other copies wait until it is open, also when
        // it failed.
        QMetaObject::invokeMethod(
            this,
            [this] {
                struct ReadyOnExit {
                    bool& ready;
                    ~ReadyOnExit() { ready = true; }
                } readyOnExit{m_ready};
                if (!m_closed)
                    FormShow();
            },
            Qt::QueuedConnection);
    }

    void closeEvent(QCloseEvent* e) override
    {
        if (!m_closed) {
            m_closed = true;
            FormClose();
        }
        e->accept();
        if (OnClosed)
            OnClosed();
    }

    void keyPressEvent(QKeyEvent* e) override
    {
        if (!m_controller->FormKeyPress(e))
            Frame::keyPressEvent(e);
    }

    void changeEvent(QEvent* e) override
    {
        if (e->type() == QEvent::ActivationChange)
            m_controller->SetWindowsFocuse(this->isActiveWindow());
        Frame::changeEvent(e);
    }

    // ReadingWindow
    void MinimizeWindow() override { this->showMinimized(); }
    QWidget* MessageBoxOwner() override { return this; }

    std::unique_ptr<ReadingController> m_controller;
    QString m_startDocument;

private:
    bool m_shown = false;
    bool m_ready = false;
    bool m_closed = false;
};

}
