/*
 * Builds ten colour schemes from a fixed table and applies one to the whole application by setting
 * a palette and a style sheet whose "@" tokens are filled in with that scheme's colours. The
 * system look instead clears the sheet and restores the current QStyle's standard palette.
 * GetRegisteredStyles rebuilds its map from the table on every call, so StyleSheet and SetStyle
 * each look the name up afresh. The name of the applied style is kept in a file-level variable
 * that only a successful SetStyle changes, and ActiveStyleName reads it.
 */
#include "app/style_manager.h"

#include "ui/app_text.h"

#include "platform/user_prompt.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>

#include <array>

namespace zrc {

namespace {

// One row of the table: the scheme's name and nine colours as "#rrggbb" strings, in the same field
// order as TStyleInfo.
struct TStyleColours
{
    const char *Name;
    const char *Window, *Base, *AlternateBase, *Text, *Button, *Highlight, *HighlightedText, *Accent, *Border;
};

// Names must be distinct, because GetRegisteredStyles keys a map by name and a second row with the
// same name would replace the first. Adding a scheme means raising the array's size to match.
const std::array<TStyleColours, 10> kStyles{{
    {"Amethyst Kamri", "#e9e3ef", "#faf8fc", "#f1ecf6", "#2b2233", "#ddd3e8", "#7b4fa8", "#ffffff", "#9c6ccb", "#a893bd"},
    {"Aqua Light Slate", "#e6ebee", "#fbfcfd", "#eef3f5", "#1f2b33", "#d7e0e5", "#1f8fa6", "#ffffff", "#2bb3cf", "#9fb2bd"},
    {"Cyan Dusk", "#3b4650", "#2e373f", "#35404a", "#e3eef3", "#46535e", "#19a3b8", "#0d1b20", "#36c5d9", "#5d6b77"},
    {"Cyan Night", "#1f2429", "#171b1f", "#1d2227", "#d9e6ec", "#2a3138", "#0fa2b5", "#0b1417", "#27c3d6", "#3b454e"},
    {"Emerald Light Slate", "#e5ece8", "#fbfdfc", "#edf4f0", "#1f2d25", "#d4e1da", "#2e8b57", "#ffffff", "#3fb374", "#9db5a8"},
    {"Iceberg Classico", "#e4ecf4", "#fbfdff", "#edf3f9", "#1c2733", "#d3e0ec", "#3a78b5", "#ffffff", "#5a9bd8", "#97adc2"},
    {"Lavender Classico", "#ece8f3", "#fcfbfe", "#f3f0f8", "#29243a", "#dfd8eb", "#6a5acd", "#ffffff", "#8f80e0", "#aaa0c4"},
    {"Sapphire Kamri", "#1e2a44", "#162036", "#1b263e", "#dde6f7", "#28385a", "#2f6fd6", "#ffffff", "#4f8ff0", "#3d4f75"},
    {"Slate Classico", "#dcdfe2", "#f6f7f8", "#e8eaec", "#23272b", "#cbd0d5", "#56616b", "#ffffff", "#76838f", "#9aa2aa"},
    {"Smokey Quartz Kamri", "#3a3533", "#2e2a28", "#35302e", "#ece4df", "#48413e", "#a3784f", "#ffffff", "#c8955f", "#5f5652"},
}};

// The initialiser is positional, so TStyleColours and TStyleInfo must list their colours in the
// same order or colours land in the wrong roles.
TStyleInfo InfoOf(const TStyleColours &c)
{
    return TStyleInfo{QString::fromLatin1(c.Name), QColor(c.Window), QColor(c.Base), QColor(c.AlternateBase),
                      QColor(c.Text), QColor(c.Button), QColor(c.Highlight), QColor(c.HighlightedText),
                      QColor(c.Accent), QColor(c.Border)};
}

// Text serves every foreground role (window, button, tooltip). Border doubles as the placeholder
// colour and the disabled text colour. Roles not set here keep QPalette's defaults.
QPalette PaletteOf(const TStyleInfo &s)
{
    QPalette p;
    p.setColor(QPalette::Window, s.Window);
    p.setColor(QPalette::WindowText, s.Text);
    p.setColor(QPalette::Base, s.Base);
    p.setColor(QPalette::AlternateBase, s.AlternateBase);
    p.setColor(QPalette::Text, s.Text);
    p.setColor(QPalette::Button, s.Button);
    p.setColor(QPalette::ButtonText, s.Text);
    p.setColor(QPalette::Highlight, s.Highlight);
    p.setColor(QPalette::HighlightedText, s.HighlightedText);
    p.setColor(QPalette::ToolTipBase, s.Base);
    p.setColor(QPalette::ToolTipText, s.Text);
    p.setColor(QPalette::Link, s.Accent);
    p.setColor(QPalette::PlaceholderText, s.Border);
    const QColor disabled = s.Border;
    p.setColor(QPalette::Disabled, QPalette::WindowText, disabled);
    p.setColor(QPalette::Disabled, QPalette::Text, disabled);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, disabled);
    return p;
}

// Starts as the system name, so ActiveStyleName reports "Windows" until a named style is applied.
QString gActiveStyle = TStyleManager::kSystemStyleName;

} // namespace

// QMap orders its keys, so iterating the result is alphabetical by name whatever the table's
// order.
QMap<QString, TStyleInfo> TStyleManager::GetRegisteredStyles()
{
    QMap<QString, TStyleInfo> styles;
    for (const TStyleColours &c : kStyles)
        styles.insert(QString::fromLatin1(c.Name), InfoOf(c));
    return styles;
}

// The system name is not a key in the map, so it takes the empty-result branch just as an unknown
// name does.
QString TStyleManager::StyleSheet(const QString &name)
{
    const QMap<QString, TStyleInfo> styles = GetRegisteredStyles();
    const auto found = styles.constFind(name);
    if (found == styles.constEnd())
        return QString();
    const TStyleInfo &s = *found;
    // Each "@name" token in this template stands for one colour of the chosen scheme. The loop
    // below swaps each token for that colour's name.
    QString sheet = QStringLiteral("QMainWindow, QDialog { background-color: @window; }\n"
               "QMenuBar { background-color: @window; color: @text; }\n"
               "QMenuBar::item:selected, QMenu::item:selected { background-color: @highlight; color: @highlightedText; }\n"
               "QMenu { background-color: @base; color: @text; border: 1px solid @border; }\n"
               "QToolBar { background-color: @window; border-bottom: 1px solid @border; spacing: 2px; }\n"
               "QStatusBar { background-color: @button; color: @text; border-top: 1px solid @border; }\n"
               "QGroupBox { border: 1px solid @border; border-radius: 4px; margin-top: 1.2em; padding-top: 4px; }\n"
               "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 4px; color: @accent; }\n"
               "QPushButton { background-color: @button; color: @text; border: 1px solid @border; border-radius: 3px;"
               " padding: 4px 12px; }\n"
               "QPushButton:hover { border-color: @accent; }\n"
               "QPushButton:pressed { background-color: @highlight; color: @highlightedText; }\n"
               "QPushButton:default { border: 2px solid @accent; }\n"
               "QToolButton:hover { background-color: @button; border: 1px solid @accent; border-radius: 3px; }\n"
               "QLineEdit, QComboBox, QSpinBox, QTextBrowser, QAbstractItemView { background-color: @base;"
               " color: @text; border: 1px solid @border; selection-background-color: @highlight; selection-color: @highlightedText; }\n"
               "QTabWidget::pane { border: 1px solid @border; }\n"
               "QTabBar::tab { background-color: @button; color: @text; border: 1px solid @border; padding: 6px; }\n"
               "QTabBar::tab:selected { background-color: @base; border-color: @accent; }\n"
               "QProgressBar { border: 1px solid @border; border-radius: 3px; background-color: @base; text-align: center; }\n"
               "QProgressBar::chunk { background-color: @accent; }\n"
               "QHeaderView::section { background-color: @button; color: @text; border: 0; border-right: 1px solid @border;"
               " padding: 3px; }\n");
    // Longer names first, so "@highlightedText" is not taken for "@highlight".
    const std::pair<const char *, QColor> colours[] = {
        {"@highlightedText", s.HighlightedText}, {"@alternate", s.AlternateBase}, {"@highlight", s.Highlight},
        {"@window", s.Window}, {"@base", s.Base}, {"@text", s.Text}, {"@button", s.Button},
        {"@accent", s.Accent}, {"@border", s.Border}};
    // replace() changes every occurrence of a token. For example, with Amethyst Kamri, doing
    // "@highlight" first would turn "@highlightedText" into "#7b4fa8edText", which is why the
    // array lists the longer token first.
    for (const auto &[token, colour] : colours)
        sheet.replace(QLatin1String(token), colour.name());
    return sheet;
}

bool TStyleManager::SetStyle(const QString &name)
{
    // Checked before the lookup, because the system name is not registered. Clearing the sheet and
    // restoring the style's standard palette undoes whatever a scheme had set.
    if (name == kSystemStyleName) {
        qApp->setStyleSheet(QString());
        qApp->setPalette(qApp->style()->standardPalette());
        gActiveStyle = name;
        return true;
    }
    const QMap<QString, TStyleInfo> styles = GetRegisteredStyles();
    const auto found = styles.constFind(name);
    // An unknown name shows the translated error box and leaves the palette, the sheet and the
    // active name as they were.
    if (found == styles.constEnd()) {
        halvec::TranslatedMessageDlg(halvec::mtError, CaricaStringa("Error"),
                                     CaricaStringa("Style not found") + QStringLiteral(": ") + name, halvec::mbOK,
                                     halvec::mbOK, AppLanguage());
        return false;
    }
    // The palette is set as well as the sheet, so widgets the sheet does not name also take the
    // scheme's colours.
    qApp->setPalette(PaletteOf(*found));
    qApp->setStyleSheet(StyleSheet(name));
    // Recorded only after both the palette and the sheet are in place.
    gActiveStyle = name;
    return true;
}

QString TStyleManager::ActiveStyleName()
{
    return gActiveStyle;
}

} // namespace zrc
