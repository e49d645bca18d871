/*
 * Keeps one ordered list of distinct, non-empty keywords in memory and mirrors it in the
 * preferences. Adding, removing and moving change the list first, then store it, and signal last,
 * so a receiver of the signal reads the finished list. Reloading goes the other way: it replaces
 * the list by what the preferences hold and stores nothing.
 */
#include "Tessellaray/Source/Browser/TLKeywordList.h"

#include "Platform/Values/XmlPropertyListWriter.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

#include <algorithm>

TLKeywordList *TLKeywordList::shared()
{
    // The application object owns the list. The guarded pointer turns null when the list goes with
    // it, so a later call makes a new list instead of using a dangling pointer.
    static QPointer<TLKeywordList> list;
    if (!list)
        list = new TLKeywordList(QCoreApplication::instance());
    return list;
}

TLKeywordList::TLKeywordList(QObject *parent) : QObject(parent)
{
    reload();
}

void TLKeywordList::reload()
{
    m_keywords.clear();
    QSet<QString> seen;
    // A stored list that is not an array of strings keeps only its strings.
    for (const QVariant &value : TLPreferences::objectForKey(Keywords).toList()) {
        if (value.typeId() != QMetaType::QString)
            continue;
        const QString keyword = value.toString();
        if (keyword.isEmpty() || seen.contains(keyword))
            continue;
        seen.insert(keyword);
        m_keywords.append(keyword);
    }
    Q_EMIT keywordsChanged();
}

void TLKeywordList::save() const
{
    // A property-list array of strings.
    TLPreferences::setObject(QVariantList(m_keywords.cbegin(), m_keywords.cend()), Keywords);
}

QStringList TLKeywordList::addKeywords(const QStringList &keywords)
{
    if (keywords.isEmpty())
        return {};
    // Grows along with the list, so a keyword given twice in one call is appended once.
    QSet<QString> known(m_keywords.cbegin(), m_keywords.cend());
    bool added = false;
    for (const QString &keyword : keywords) {
        // A keyword the preferences cannot hold (one read from a damaged file) would make every
        // later save of the list fail: it stays out.
        if (keyword.isEmpty() || known.contains(keyword) || !platform::XmlPropertyListWriter::canCarry(keyword))
            continue;
        known.insert(keyword);
        m_keywords.append(keyword);
        added = true;
    }
    save();
    if (added)
        Q_EMIT keywordsChanged();
    // The whole input, with the keywords that were known already, so that a caller can attach them
    // to an item without asking which were new.
    return keywords;
}

void TLKeywordList::removeKeywords(const QStringList &keywords)
{
    const QSet<QString> gone(keywords.cbegin(), keywords.cend());
    const qsizetype removed =
        m_keywords.removeIf([&gone](const QString &keyword) { return gone.contains(keyword); });
    save();
    if (removed > 0)
        Q_EMIT keywordsChanged();
}

int TLKeywordList::indexOfKeyword(const QString &keyword) const
{
    return int(m_keywords.indexOf(keyword));
}

bool TLKeywordList::moveKeywords(const QList<int> &rows, int row)
{
    const int count = int(m_keywords.size());
    QList<int> moving;
    for (const int index : rows) {
        if (index >= 0 && index < count && !moving.contains(index))
            moving.append(index);
    }
    if (moving.isEmpty())
        return false;
    // Ascending order keeps the block in list order, whatever order the rows came in.
    std::sort(moving.begin(), moving.end());
    // Each moved row above the destination shifts it up by one. Moving rows 1 and 3 of A B C D E
    // to row 4 leaves A C E and gives target 4 - 2 = 2: A C B D E.
    const int above =
        int(std::count_if(moving.cbegin(), moving.cend(), [row](int index) { return index < row; }));
    QStringList block;
    for (const int index : std::as_const(moving))
        block.append(m_keywords.at(index));
    // From the last row to the first, so that the rows still to be removed keep their indexes.
    for (auto it = moving.crbegin(); it != moving.crend(); ++it)
        m_keywords.removeAt(*it);
    const int target = std::clamp(row - above, 0, int(m_keywords.size()));
    for (int k = 0; k < block.size(); ++k)
        m_keywords.insert(target + k, block.at(k));
    save();
    Q_EMIT keywordsChanged();
    return true;
}

QStringList TLKeywordList::keywordsWithIndexString(const QString &indexString, const QStringList &list)
{
    if (indexString.isEmpty() || list.isEmpty())
        return {};
    QStringList found;
    for (const QString &piece : indexString.split(QLatin1Char(','))) {
        // Read like a C integer: leading spaces and a sign, then the digits up to the first
        // other character; no digits reads as 0. Too many digits is outside any list.
        const QString text = piece.trimmed();
        qsizetype start = 0;
        if (start < text.size() && (text.at(start) == QLatin1Char('-') || text.at(start) == QLatin1Char('+')))
            ++start;
        qsizetype end = start;
        while (end < text.size() && text.at(end).unicode() >= '0' && text.at(end).unicode() <= '9')
            ++end;
        bool ok = true;
        // With a list of three, "2x,,9" reads as 2, 0 and 9: the third and the first keyword are
        // found, and 9 is skipped.
        const qlonglong index = end == start ? 0 : text.left(end).toLongLong(&ok);
        if (!ok || index < 0 || index >= list.size())
            continue;
        found.append(list.at(qsizetype(index)));
    }
    if (found.isEmpty())
        return {};
    return addKeywords(found);
}
