#pragma once
// The status line of a working window: a hint for the command under the mouse,
// emptied when the mouse moves over the window's background. Text boxes and
// labels that are not registered leave it as it is. Its design text stays until
// the pointer really moves: a window that appears under a still pointer gets
// enter events, and those change nothing.
#include <QHash>
#include <QObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <optional>

class QLabel;
class QWidget;

namespace ui {

class StatusLine : public QObject {
    Q_OBJECT
public:
    explicit StatusLine(QLabel* panInfo);

    void addHint(QWidget* control, const QString& hint);
    void addBackground(QWidget* background);
    QString hintOf(const QWidget* control) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* panInfo_;
    QHash<const QObject*, QString> hints_;
    QSet<const QWidget*> backgrounds_;
    bool moved_ = false; // the pointer has really moved since the window appeared
    std::optional<QPoint> arrival_; // where the pointer stood when the window appeared under it
};

} // namespace ui
