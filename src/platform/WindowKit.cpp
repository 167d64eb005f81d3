#include "WindowKit.h"

#include "ScreenInfo.h"
#include "Twips.h"
#include "WindowChain.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QWidget>
#include <QWindow>

#include <memory>

namespace tw {

void setFixedTwipsSize(QWidget &window, QSize twips)
{
    window.setFixedSize(screenPixels(twips));
}

void centreOnScreen(QWidget &window)
{
    window.move(centredPosition(screenInfo().sizePixels(), window.size()));
}

namespace {

bool belongsTo(const QWindow *candidate, const QWindow *owner)
{
    for (const QWindow *w = candidate; w; w = w->transientParent())
        if (w == owner)
            return true;
    return false;
}

} // namespace

void closeWhenAnotherWindowActivates(QWidget &window)
{
    // Only a window that has been active can lose to another: the click that opened it may activate
    // the opener a moment after this window appeared.
    auto armed = std::make_shared<bool>(false);
    QPointer<QWidget> guard(&window);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, &window, [guard, armed](QWindow *now) {
        if (!guard || !now || !guard->isVisible())
            return;
        const QWindow *own = guard->windowHandle();
        if (!own)
            return;
        if (belongsTo(now, own)) {
            *armed = true;
            return;
        }
        if (*armed)
            windowChain().close(guard.data());
    });
}

QFont timesFont(double points, bool bold)
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont fitFontToWidth(QFont font, const QString &text, int width)
{
    constexpr double SmallestPoints = 8.0;
    while (font.pointSizeF() > SmallestPoints && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

QString pushButtonStyle(int radius, int paddingVertical, int paddingHorizontal)
{
    return QStringLiteral(R"(
QPushButton {
    color: #0d2a5c;
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #d9e7f7);
    border: 1px solid #7d9cc6;
    border-radius: %1px;
    padding: %2px %3px;
}
QPushButton:hover {
    background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fffdf3, stop:1 #ffe49a);
    border-color: #c49a1c;
}
QPushButton:pressed { background: #ffd561; }
QPushButton:focus { border: 2px solid #1f5fb4; }
)")
        .arg(radius)
        .arg(paddingVertical)
        .arg(paddingHorizontal);
}

QToolBar *makePictureToolbar(QWidget *parent, const QString &styleSheet)
{
    auto *toolbar = new QToolBar(parent);
    toolbar->setObjectName(QStringLiteral("Toolbar1"));
    toolbar->setStyleSheet(styleSheet);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize({28, 28});
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setContextMenuPolicy(Qt::PreventContextMenu);
    return toolbar;
}

void letKeyboardReach(QToolBar &toolbar)
{
    for (QAction *action : toolbar.actions())
        if (QWidget *button = toolbar.widgetForAction(action); button && button->focusPolicy() == Qt::NoFocus)
            button->setFocusPolicy(Qt::TabFocus);
}

bool handleDialogKey(QWidget &window, QKeyEvent &event, QAbstractButton *defaultButton)
{
    switch (event.key()) {
    case Qt::Key_Escape:
        event.accept();
        windowChain().close(&window);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event.accept();
        if (auto *button = qobject_cast<QPushButton *>(window.focusWidget()))
            button->click();
        else if (defaultButton && defaultButton->isEnabled())
            defaultButton->click();
        return true;
    default:
        return false;
    }
}

namespace {

constexpr char NamedBox[] = "twNamedComboBox";

class NamedComboBoxAccessible : public QAccessibleWidget {
public:
    explicit NamedComboBoxAccessible(QWidget *box)
        : QAccessibleWidget(box, QAccessible::ComboBox)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        const auto *box = static_cast<const QComboBox *>(widget());
        if (t == QAccessible::Value)
            return box->currentText();
        if (t == QAccessible::Name)
            return box->accessibleName();
        return QAccessibleWidget::text(t);
    }
    // The text inside an editable box is the box's own: the keyboard stays on the box.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

constexpr char WindowRole[] = "twAccessibleWindowRole";

QAccessibleInterface *namedComboBoxAccessible(const QString &, QObject *object)
{
    auto *box = qobject_cast<QComboBox *>(object);
    if (box && box->property(NamedBox).toBool())
        return new NamedComboBoxAccessible(box);
    auto *window = qobject_cast<QWidget *>(object);
    if (window && window->isWindow() && window->property(WindowRole).isValid())
        return new QAccessibleWidget(window, QAccessible::Role(window->property(WindowRole).toInt()));
    return nullptr;
}

void installAccessibleFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(namedComboBoxAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace

void setAccessibleWindowRole(QWidget &window, bool dialog)
{
    installAccessibleFactory();
    window.setProperty(WindowRole, int(dialog ? QAccessible::Dialog : QAccessible::Window));
}

void setComboBoxName(QComboBox &box, const QString &name)
{
    installAccessibleFactory();
    // A box that has told screen readers of its entries already has Qt's view of it: that one goes.
    const QAccessible::Id id = QAccessible::uniqueId(QAccessible::queryAccessibleInterface(&box));
    box.setProperty(NamedBox, true);
    QAccessible::deleteAccessibleInterface(id);
    box.setAccessibleName(name);
}

QList<QKeySequence> quitShortcuts()
{
    QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
    const QKeySequence ctrlQ(Qt::CTRL | Qt::Key_Q);
    if (!keys.contains(ctrlQ))
        keys.append(ctrlQ);
    return keys;
}

} // namespace tw
