/*
 * Builds the main window's step strip: a tab bar over a page stack, kept on the same index, plus
 * captioned tool groups and a flat tool-button maker. inCode_ wraps each change made in code, so
 * currentChanged still switches the stack but emits tabChanged only for the user's clicks or keys.
 */
#include "ui/ToolBarPager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

TToolBarPager::TToolBarPager(QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar(this)), stack_(new QStackedWidget(this)) {
    tabs_->setDrawBase(true);
    tabs_->setExpanding(false);
    stack_->setAutoFillBackground(true);
    QPalette pal = stack_->palette();
    pal.setColor(QPalette::Window, QColor(232, 241, 252));
    stack_->setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(stack_, 1);
    // Adding the first tab makes the tab bar select it by itself; the handler keeps the stack on
    // the same index either way, and -1 from an empty tab bar is ignored.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        if (index < 0)
            return;
        stack_->setCurrentIndex(index);
        if (!inCode_)
            emit tabChanged(index);
    });
}

int TToolBarPager::addPage(QWidget* page, const QString& caption) {
    inCode_ = true;
    // The page goes into the stack before its tab, so the currentChanged raised by the first
    // addTab finds an index the stack already has.
    stack_->addWidget(page);
    const int i = tabs_->addTab(caption);
    inCode_ = false;
    return i;
}

void TToolBarPager::setTabVisible(int index, bool visible) {
    inCode_ = true;
    tabs_->setTabVisible(index, visible);
    inCode_ = false;
}

bool TToolBarPager::isTabVisible(int index) const {
    return tabs_->isTabVisible(index);
}

void TToolBarPager::setActivePage(int index) {
    inCode_ = true;
    tabs_->setCurrentIndex(index);
    stack_->setCurrentIndex(index);
    inCode_ = false;
}

int TToolBarPager::activePage() const {
    return stack_->currentIndex();
}

QWidget* TToolBarPager::page(int index) const {
    return stack_->widget(index);
}

int TToolBarPager::count() const {
    return stack_->count();
}

TToolGroup::TToolGroup(const QString& caption, QWidget* parent)
    : QFrame(parent), row_(new QHBoxLayout), caption_(new QLabel(caption, this)) {
    setFrameShape(QFrame::StyledPanel);
    caption_->setAlignment(Qt::AlignCenter);
    QPalette pal = caption_->palette();
    pal.setColor(QPalette::WindowText, QColor(60, 80, 120));
    caption_->setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(0);
    row_->setSpacing(2);
    layout->addLayout(row_, 1);
    layout->addWidget(caption_);
}

void TToolGroup::addWidget(QWidget* widget) {
    row_->addWidget(widget);
}

QString TToolGroup::caption() const {
    return caption_->text();
}

// Puts the icon beside the text and stays flat until hovered; an empty icon path leaves a
// text-only button.
QToolButton* makeGlowButton(const QString& text, const QString& icon, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    if (!icon.isEmpty())
        b->setIcon(QIcon(icon));
    b->setIconSize(QSize(16, 16));
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    b->setAutoRaise(true);
    b->setMinimumHeight(28);
    return b;
}
