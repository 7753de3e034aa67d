#pragma once

#include <QDialog>

// Root of the program's windows: Enter moves to the next control as Tab does (no control ever
// receives Enter as a character), buttons show the hand cursor, and the window opens centred
// on the main window. Used both as a modal dialog and as a child window inside a tab.
class TfrmBase : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBase(QWidget *parent = nullptr);
    ~TfrmBase() override;

protected:
    // Handles Enter before the focused control sees it. A window that needs Enter for itself
    // (the document-entry form) overrides this and returns false for the keys it wants.
    virtual bool FormKeyPress(QKeyEvent *event);
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The nearest TfrmBase that holds the widget: that window alone handles its keys.
    static TfrmBase *owningForm(QObject *object);
    void setHandCursors();
    bool m_shownOnce = false;
};
