#pragma once

// The program's visual styles: the platform's own look ("Windows", the name the settings
// have always stored for it) and ten named colour schemes, each a Qt style sheet with its
// palette over Fusion.

#include <QColor>
#include <QMap>
#include <QString>

namespace zrc {

struct TStyleInfo
{
    QString Name;
    QColor Window;
    QColor Base;
    QColor AlternateBase;
    QColor Text;
    QColor Button;
    QColor Highlight;
    QColor HighlightedText;
    QColor Accent;
    QColor Border;
};

class TStyleManager
{
public:
    static inline const QString kSystemStyleName = QStringLiteral("Windows");

    // Every named style by its name (the system look is not among them).
    static QMap<QString, TStyleInfo> GetRegisteredStyles();
    // Applies a named style or the system look. An unknown name shows the style manager's
    // error box and changes nothing; false then.
    static bool SetStyle(const QString &name);
    static QString ActiveStyleName();
    // The style sheet of a named style; empty for the system look and unknown names.
    static QString StyleSheet(const QString &name);
};

} // namespace zrc
