#pragma once

#include <QDialog>
#include <QString>

namespace tw {

class PictureFrame;

// Names the program and its version and links to the maker's web page.
class AboutForm : public QDialog {
    Q_OBJECT

public:
    explicit AboutForm(QWidget *parent = nullptr);
    // Escape closes the window, as OK does.
    void reject() override;

    // The manual the link opens: the README as a web page, in the program folder.
    static QString manualPath();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void openWebPage();

    PictureFrame *m_background = nullptr;
};

} // namespace tw
