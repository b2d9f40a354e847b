#pragma once

#include <QFrame>
#include <QWidget>

class QLabel;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QHBoxLayout;

// A tab strip over tool pages whose tabs can be shown or hidden one by one (the main window's
// step strip). Changing the page in code does not count as the user's choice.
class TToolBarPager : public QWidget {
    Q_OBJECT
  public:
    explicit TToolBarPager(QWidget* parent = nullptr);

    int addPage(QWidget* page, const QString& caption);
    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;
    void setActivePage(int index);
    int activePage() const;
    QWidget* page(int index) const;
    QTabBar* tabBar() const { return tabs_; }
    int count() const;

  signals:
    // The user made page `index` active by clicking or keying on its tab.
    void tabChanged(int index);

  private:
    QTabBar* tabs_;
    QStackedWidget* stack_;
    bool inCode_ = false;
};

// A captioned group of tool buttons on a pager page.
class TToolGroup : public QFrame {
    Q_OBJECT
  public:
    TToolGroup(const QString& caption, QWidget* parent = nullptr);
    void addWidget(QWidget* widget);
    QString caption() const;

  private:
    QHBoxLayout* row_;
    QLabel* caption_;
};

// A large tool button with a picture above its text.
QToolButton* makeGlowButton(const QString& text, const QString& icon, QWidget* parent);
