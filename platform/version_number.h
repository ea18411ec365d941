#pragma once

#include <QChar>
#include <QString>

#include <array>
#include <cstdint>

namespace halvec {

// Version of a firmware, a panel or the program: Major.Minor.Revision.Build. A part equal to
// kWildcard ("x" in text) matches anything from that part on, so 1.2.x stands for every
// build of 1.2.
//
// compareTo is not an ordering once a wildcard takes part (1.x equals both 1.2 and 1.3,
// which differ from each other), so it must never serve as a sort comparator; for the same
// reason this class offers no comparison operators.
class TVersionNumber
{
public:
    static constexpr int32_t kWildcard = 0xFFFF;

    TVersionNumber() = default;
    // Throws EProgramError "Invalid version string" for an empty text.
    explicit TVersionNumber(const QString &verString);

    // Never rejects a text for its content: a field that is not a number is a wildcard and a
    // missing field is 0. Only an empty text returns false, leaving the version unchanged.
    bool FromString(const QString &verString, QChar separator = QLatin1Char('.'));

    // "1.2.3.4"; at the first wildcard "x" ends the text ("1.2.x").
    QString AsString(QChar separator = QLatin1Char('.')) const;
    // First three parts, two digits at least: "01.14.05", "03.x".
    QString AsVersionString(QChar separator = QLatin1Char('.')) const;

    // -1 when this version is older, 1 when newer, 0 when equal or when a wildcard is
    // reached on either side before any difference.
    int compareTo(const TVersionNumber &other) const;
    // Throws EProgramError "Invalid version string" for an empty text.
    int compareTo(const QString &otherString) const;

    int32_t Major() const { return FParts[0]; }
    int32_t Minor() const { return FParts[1]; }
    int32_t Revision() const { return FParts[2]; }
    int32_t Build() const { return FParts[3]; }
    void SetMajor(int32_t value) { FParts[0] = value; }
    void SetMinor(int32_t value) { FParts[1] = value; }
    void SetRevision(int32_t value) { FParts[2] = value; }
    void SetBuild(int32_t value) { FParts[3] = value; }

private:
    std::array<int32_t, 4> FParts{0, 0, 0, 0};
};

} // namespace halvec
