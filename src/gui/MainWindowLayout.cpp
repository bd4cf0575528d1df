// The main window's layout: where its controls sit and the order Tab visits them in. The controls
// are made in MainWindow.cpp (createControls); this file only places them.
#include "gui/MainWindow.h"

#include "gui/DictionaryPanel.h"
#include "gui/HistoryController.h"
#include "gui/TranslationPane.h"
#include "gui/WindowLook.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

using WindowLook::named;

void MainWindow::createLayout() {
    // The panes take the room; the button column and everything below them keep their size. A
    // splitter between the two halves lets the user share the height between the panes.
    const auto row = [](std::initializer_list<QWidget*> widgets, int before) {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(4);
        layout->setContentsMargins(before, 0, 0, 0);
        // Centred in the row, which a speaker button makes taller than the captions.
        for (QWidget* w : widgets)
            layout->addWidget(w, 0, Qt::AlignVCenter);
        return layout;
    };
    // The gaps of a button column give way before the buttons do, so a small window (a scale
    // factor of 2 on a small screen) still fits; with room to spare the column keeps its gaps.
    const auto buttonColumn = [](std::initializer_list<QToolButton*> buttons) {
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        column->setContentsMargins(0, 0, 0, 0);
        column->addSpacerItem(new QSpacerItem(0, 15, QSizePolicy::Minimum, QSizePolicy::Preferred));
        for (QToolButton* b : buttons) {
            if (b != *buttons.begin())
                column->addSpacerItem(new QSpacerItem(0, 5, QSizePolicy::Minimum, QSizePolicy::Preferred));
            b->setFixedSize(25, 25);
            column->addWidget(b);
        }
        column->addStretch(1);
        return column;
    };
    const auto half = [](QLayout* labels, QWidget* beside, TranslationPane* pane, QLayout* column,
                         int labelGap) {
        auto* widget = new QWidget;
        auto* grid = new QGridLayout(widget);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setHorizontalSpacing(5);
        grid->setVerticalSpacing(labelGap);
        grid->addLayout(labels, 0, 0, Qt::AlignVCenter);
        if (beside)
            grid->addWidget(beside, 0, 1, Qt::AlignBottom);
        pane->setMinimumSize(200, 40);
        grid->addWidget(pane, 1, 0);
        grid->addLayout(column, 1, 1);
        grid->setRowStretch(1, 1);
        grid->setColumnStretch(0, 1);
        return widget;
    };

    // The speaker buttons follow the language they read.
    for (QToolButton* b : {m_listenSourceButton, m_listenResultButton})
        b->setFixedSize(20, 20);
    QHBoxLayout* toRow = row({m_toLabel, m_toLanguageLabel, m_listenResultButton}, 1);
    toRow->addSpacing(16);
    m_busyImage->setFixedSize(16, 13);
    toRow->addWidget(m_busyImage);
    toRow->addWidget(m_noteLabel, 1);
    toRow->addWidget(m_history->againButton());
    toRow->addWidget(m_history->starButton());
    m_swapButton->setFixedSize(25, 25);

    m_splitter = named(new QSplitter(Qt::Vertical), "splitPanes");
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    QHBoxLayout* fromRow = row({m_fromLabel, m_fromLanguageLabel, m_listenSourceButton}, 1);
    fromRow->addStretch();
    // The speaker button makes the caption row 8 pixels taller than the captions, which the gap
    // below it gives back: the pane stays where it was.
    m_splitter->addWidget(half(fromRow, nullptr, m_sourcePane,
                               buttonColumn({m_openButton, m_clearSourceButton, m_saveSourceButton,
                                             m_copySourceButton, m_pasteSourceButton}),
                               2));
    QWidget* lower = half(toRow, m_swapButton, m_resultPane,
                          buttonColumn({m_clearResultButton, m_saveResultButton, m_copyResultButton,
                                        m_pasteResultButton, m_printButton}),
                          5);
    // Under the result; hidden, it takes no room.
    static_cast<QGridLayout*>(lower->layout())->addWidget(m_dictionary, 2, 0);
    m_splitter->addWidget(lower);

    auto* direction = new QHBoxLayout(m_directionBox);
    direction->setContentsMargins(24, 4, 14, 4);
    direction->setSpacing(21);
    for (QRadioButton* rb : {m_englishToSpanish, m_spanishToEnglish}) {
        rb->setMinimumWidth(203);
        direction->addWidget(rb);
    }
    direction->addStretch();

    auto* commands = new QHBoxLayout;
    commands->setContentsMargins(5, 0, 30, 0);
    m_helpButton->setFixedSize(88, 25);
    m_translateButton->setFixedSize(113, 25);
    commands->addWidget(m_helpButton);
    m_history->historyButton()->setFixedHeight(25);
    commands->addWidget(m_history->historyButton());
    commands->addStretch();
    commands->addWidget(m_translateButton);

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(8, 15, 12, 10);
    column->setSpacing(0);
    column->addWidget(m_splitter, 1);
    column->addSpacing(4);
    auto* directionRow = new QHBoxLayout;
    directionRow->setContentsMargins(4, 0, 29, 0);
    directionRow->addWidget(m_directionBox);
    column->addLayout(directionRow);
    column->addSpacing(11);
    column->addLayout(commands);
    setCentralWidget(body);

    // Each pane, then its buttons (the speaker last); the dictionary's words after the result's
    // buttons; the direction, Help and Translate last.
    QWidget* order[] = {m_sourcePane,        m_openButton,        m_clearSourceButton, m_saveSourceButton,
                        m_copySourceButton,  m_pasteSourceButton, m_listenSourceButton, m_swapButton,
                        m_resultPane,        m_clearResultButton, m_saveResultButton,  m_copyResultButton,
                        m_pasteResultButton, m_printButton,       m_listenResultButton, m_dictionary,
                        m_englishToSpanish,  m_spanishToEnglish,  m_helpButton,        m_translateButton};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // The history's: Translate again and the star before the dictionary's words, History after Help.
    for (const auto& [before, after] :
         {std::pair<QWidget*, QWidget*>{m_listenResultButton, m_history->againButton()},
          {m_history->againButton(), m_history->starButton()},
          {m_helpButton, m_history->historyButton()}})
        setTabOrder(before, after);
}
