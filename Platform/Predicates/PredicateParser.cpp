/*
 * Turns predicate text into a Predicate tree by recursive descent, with one token of lookahead.
 * PredicateParser::parse() checks the length and runs a Reader, whose advance() cuts the text into
 * tokens while the parse methods call one another from OR down to single constants. Those methods
 * share m_token and m_at: a parse method finds its first token already in m_token and leaves there
 * the first token after what it read. Placeholders draw from the argument list in text order.
 * Errors travel as a thrown Failure, which parse() turns into nullopt and a message.
 */
#include "Platform/Predicates/PredicateParser.h"

#include "Platform/Predicates/PredicateText.h"
#include "Platform/Values/PropertyListValue.h"

#include <QDateTime>

#include <cmath>

namespace platform {

namespace {

using Op = Predicate::Operator;

// One lexical unit. A default Token is End with empty text, which is what advance() leaves at the
// end of the input.
struct Token
{
    // Word is a reserved word and Name is any other; isWord() looks only at Word, so "#like" can
    // be a key path name but never the operator LIKE.
    enum class Kind { End, Word, Name, String, Number, Symbol, KeyArgument, ValueArgument };
    Kind kind = Kind::End;
    QString text; // a word in upper case, a name without "#", a string unescaped, a symbol
    qsizetype position = 0;
};

// Thrown by fail() and failAt() and caught in PredicateParser::parse(), so the parse methods need
// no error returns between them.
struct Failure
{
    QString message;
    // Zero-based index into the text; parse() adds 1 for the reader of the message.
    qsizetype position;
};

class Reader
{
public:
    Reader(const QString &text, const QVariantList &arguments, const PredicateParser::Limits &limits)
        : m_text(text), m_arguments(arguments), m_limits(limits)
    {
        // Loads the first token, as parse methods expect one in m_token. This can already throw,
        // for instance on an unknown character, so a Reader has to be built inside the try block.
        advance();
    }

    Predicate parseAll()
    {
        Predicate predicate = parseOr(0);
        // Without this check a valid beginning would be accepted and the rest dropped: in "a == 1
        // b" the grammar stops happily before "b".
        if (m_token.kind != Token::Kind::End)
            fail(QStringLiteral("unexpected \"%1\"").arg(m_token.text));
        // Too few arguments already fail in takeArgument(); this catches too many, so format and
        // list must agree exactly.
        if (m_nextArgument != m_arguments.size())
            fail(QStringLiteral("%1 arguments given, %2 used").arg(m_arguments.size()).arg(m_nextArgument));
        return predicate;
    }

private:
    // Reports the start of the current token, so callers must fail before they advance() past the
    // token at fault; otherwise they save a position and use failAt().
    [[noreturn]] void fail(const QString &message) const { throw Failure{message, m_token.position}; }
    [[noreturn]] void failAt(const QString &message, qsizetype position) const
    {
        throw Failure{message, position};
    }

    bool isWord(const char *word) const
    {
        return m_token.kind == Token::Kind::Word && m_token.text == QLatin1String(word);
    }
    bool isSymbol(const char *symbol) const
    {
        return m_token.kind == Token::Kind::Symbol && m_token.text == QLatin1String(symbol);
    }
    void expectSymbol(const char *symbol)
    {
        if (!isSymbol(symbol))
            fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(symbol)));
        advance();
    }

    // Reading, one token ahead.

    QChar peek(qsizetype offset = 0) const
    {
        // Past the end this gives a null QChar, which is neither a digit nor a name character, so
        // the scanning loops stop there without a bounds check of their own.
        return m_at + offset < m_text.size() ? m_text.at(m_at + offset) : QChar();
    }

    static bool isNameStart(QChar c)
    {
        // ASCII only, on purpose of the grammar: a letter such as "é" outside a string ends up as
        // an unexpected character.
        return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
               (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('_');
    }
    static bool isNameChar(QChar c)
    {
        return isNameStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
    }
    static bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

    // Replaces m_token with the next token and leaves m_at just behind it. Placeholders are only
    // recognised here, not resolved, so looking ahead uses up no argument.
    void advance()
    {
        while (m_at < m_text.size() && m_text.at(m_at).isSpace())
            ++m_at;
        m_token = Token{};
        // Set before the token is read, so that a fail() during reading points at the token's
        // first character.
        m_token.position = m_at;
        if (m_at >= m_text.size())
            return;
        const QChar c = peek();
        if (isNameStart(c) || c == QLatin1Char('#') || c == QLatin1Char('@')) {
            const qsizetype start = m_at;
            const bool escaped = c == QLatin1Char('#');
            ++m_at;
            while (isNameChar(peek()))
                ++m_at;
            const QString word = m_text.mid(start, m_at - start);
            if (escaped) {
                // The "#" skips the reserved word test and is dropped from the text: "#like"
                // becomes the Name "like". The empty test must come first, as front() needs a
                // character.
                m_token.kind = Token::Kind::Name;
                m_token.text = word.mid(1);
                if (m_token.text.isEmpty() || !isNameStart(m_token.text.front()))
                    fail(QStringLiteral("a name must follow \"#\""));
            } else if (c != QLatin1Char('@') && PredicateText::isReservedWord(word)) {
                m_token.kind = Token::Kind::Word;
                m_token.text = word.toUpper();
            } else {
                // A leading "@" stays in the name, so "keywords.@count" is read as Name, ".", Name
                // and joined again unchanged by parseKeyPath().
                m_token.kind = Token::Kind::Name;
                m_token.text = word;
            }
            return;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            readString(c);
            return;
        }
        // A sign belongs to the number only when a digit follows directly; "- 5" fails as an
        // unexpected character, as there is no arithmetic here.
        if (isDigit(c) || ((c == QLatin1Char('-') || c == QLatin1Char('+')) && isDigit(peek(1)))) {
            readNumber();
            return;
        }
        if (c == QLatin1Char('%')) {
            if (peek(1) == QLatin1Char('K'))
                m_token.kind = Token::Kind::KeyArgument;
            else if (peek(1) == QLatin1Char('@'))
                m_token.kind = Token::Kind::ValueArgument;
            else
                fail(QStringLiteral("\"%K\" or \"%@\" expected"));
            m_token.text = m_text.mid(m_at, 2);
            m_at += 2;
            return;
        }
        // The first match wins, so two-character symbols must stand before their one-character
        // beginnings. With "<" ahead of "<=", the text "<= 3" would give "<" and then a stray "=".
        static const char *const symbols[] = {"==", "!=", "<>", "<=", "=<", ">=", "=>", "&&", "||", "=", "<",
                                              ">",  "!",  "(",  ")",  "{",  "}",  ",",  ".",  "[",  "]"};
        for (const char *symbol : symbols) {
            if (QStringView(m_text).mid(m_at).startsWith(QLatin1String(symbol))) {
                m_token.kind = Token::Kind::Symbol;
                m_token.text = QLatin1String(symbol);
                m_at += m_token.text.size();
                return;
            }
        }
        fail(QStringLiteral("unexpected character \"%1\"").arg(c));
    }

    // Starts on the opening quote and ends behind the closing one. Only the same kind of quote
    // closes the string, so "it's" needs no escape in double quotes.
    void readString(QChar quote)
    {
        QString value;
        ++m_at;
        while (true) {
            if (m_at >= m_text.size())
                fail(QStringLiteral("the string does not end"));
            const QChar c = m_text.at(m_at++);
            if (c == quote)
                break;
            if (c != QLatin1Char('\\')) {
                value += c;
                continue;
            }
            // If the text ends after the backslash, peek() gives a null character, which falls to
            // the default case and fails.
            const QChar escape = peek();
            ++m_at;
            switch (escape.unicode()) {
            case '"':
            case '\'':
            case '\\':
                value += escape;
                break;
            case 'n':
                value += QLatin1Char('\n');
                break;
            case 'r':
                value += QLatin1Char('\r');
                break;
            case 't':
                value += QLatin1Char('\t');
                break;
            case 'u': {
                bool ok = false;
                const uint code = m_text.mid(m_at, 4).toUInt(&ok, 16);
                // The length is tested before the loop below, which reads four characters with
                // at().
                if (!ok || m_at + 4 > m_text.size())
                    failAt(QStringLiteral("\"\\u\" needs four hex digits"), m_at);
                // toUInt() also takes forms such as "0x41" or "+041", so each character must be a
                // hex digit by itself.
                for (qsizetype i = 0; i < 4; ++i) {
                    if (PropertyListValue::hexDigitValue(m_text.at(m_at + i)) < 0)
                        failAt(QStringLiteral("\"\\u\" needs four hex digits"), m_at);
                }
                value += QChar(char16_t(code));
                m_at += 4;
                break;
            }
            default:
                failAt(QStringLiteral("unknown escape in a string"), m_at - 1);
            }
        }
        m_token.kind = Token::Kind::String;
        m_token.text = value;
    }

    void readNumber()
    {
        const qsizetype start = m_at;
        if (peek() == QLatin1Char('-') || peek() == QLatin1Char('+'))
            ++m_at;
        while (isDigit(peek()))
            ++m_at;
        // The point is taken only with a digit behind it; otherwise it is left for the next token.
        if (peek() == QLatin1Char('.') && isDigit(peek(1))) {
            ++m_at;
            while (isDigit(peek()))
                ++m_at;
        }
        // The exponent is tried with a separate index and m_at moves only if a digit is found.
        // "1e-3" is read whole; in "1e" the "e" stays behind and the check below refuses it.
        if (peek() == QLatin1Char('e') || peek() == QLatin1Char('E')) {
            qsizetype exponent = m_at + 1;
            if (exponent < m_text.size() &&
                (m_text.at(exponent) == QLatin1Char('-') || m_text.at(exponent) == QLatin1Char('+')))
                ++exponent;
            if (exponent < m_text.size() && isDigit(m_text.at(exponent))) {
                m_at = exponent;
                while (isDigit(peek()))
                    ++m_at;
            }
        }
        if (isNameChar(peek()))
            fail(QStringLiteral("a number runs into a name"));
        m_token.kind = Token::Kind::Number;
        m_token.text = m_text.mid(start, m_at - start);
    }

    // The grammar: OR of ANDs of NOTs of (brackets | TRUEPREDICATE | FALSEPREDICATE | comparison).

    Predicate parseOr(int depth)
    {
        QList<Predicate> parts{parseAnd(depth)};
        while (isWord("OR") || isSymbol("||")) {
            advance();
            parts.append(parseAnd(depth));
        }
        return Predicate::orPredicate(parts);
    }

    Predicate parseAnd(int depth)
    {
        QList<Predicate> parts{parseNot(depth)};
        while (isWord("AND") || isSymbol("&&")) {
            advance();
            parts.append(parseNot(depth));
        }
        return Predicate::andPredicate(parts);
    }

    // Binds tighter than AND: "NOT a == 1 AND b == 2" negates only the first comparison. Repeated
    // NOTs recurse, so each counts as a level.
    Predicate parseNot(int depth)
    {
        if (isWord("NOT") || isSymbol("!")) {
            nest(depth);
            advance();
            return Predicate::notPredicate(parseNot(depth + 1));
        }
        return parsePrimary(depth);
    }

    // Bounds the recursion, and so the stack a text can use. Brackets and NOT each add one level,
    // so "NOT (" costs two; long AND and OR runs are loops and cost none.
    void nest(int depth) const
    {
        if (depth >= PredicateParser::maxNesting)
            fail(QStringLiteral("nested more than %1 deep").arg(PredicateParser::maxNesting));
    }

    Predicate parsePrimary(int depth)
    {
        if (isSymbol("(")) {
            nest(depth);
            advance();
            Predicate inner = parseOr(depth + 1);
            expectSymbol(")");
            return inner;
        }
        if (isWord("TRUEPREDICATE")) {
            advance();
            return Predicate::truePredicate();
        }
        if (isWord("FALSEPREDICATE")) {
            advance();
            return Predicate::falsePredicate();
        }
        return parseComparison();
    }

    Predicate parseComparison()
    {
        Predicate::Modifier modifier = Predicate::Modifier::Direct;
        if (isWord("ANY") || isWord("SOME")) {
            modifier = Predicate::Modifier::Any;
            advance();
        }
        // Saved because parseKeyPath() moves on to the operator, while the errors below should
        // point at the path.
        const qsizetype keyPosition = m_token.position;
        const QString keyPath = parseKeyPath();
        if (!Predicate::isValidKeyPath(keyPath))
            failAt(QStringLiteral("\"%1\" is not a key path").arg(keyPath), keyPosition);
        // Compares the joined path, after "#" and blanks around dots are gone and %K is filled in,
        // so "a . #b" is looked up as "a.b".
        if (m_limits.restrictKeyPaths && !m_limits.allowedKeyPaths.contains(keyPath))
            failAt(QStringLiteral("the key path \"%1\" is not allowed here").arg(keyPath), keyPosition);
        const Op op = parseOperator();
        const Predicate::Options options = parseOptions();
        const qsizetype valuePosition = m_token.position;
        const QVariant constant = op == Op::In ? parseList() : parseScalar();
        // Refused here with a message, because Predicate::comparison() would answer a bad constant
        // with falsePredicate() and the error would look like a filter that matches nothing.
        if (!Predicate::isValidConstant(constant, op)) {
            failAt(op == Op::In ? QStringLiteral("IN needs a list of constants")
                                : QStringLiteral("this constant cannot be compared"),
                   valuePosition);
        }
        return Predicate::comparison(keyPath, op, constant, options, modifier);
    }

    QString parseKeyPath()
    {
        // %K supplies the whole path, not one part of it: no further ".name" is read after it.
        if (m_token.kind == Token::Kind::KeyArgument) {
            const QVariant argument = takeArgument();
            if (argument.typeId() != QMetaType::QString)
                fail(QStringLiteral("the argument for %K is not a key path"));
            advance();
            return argument.toString();
        }
        QStringList names;
        while (true) {
            if (m_token.kind != Token::Kind::Name)
                fail(m_token.kind == Token::Kind::End
                         ? QStringLiteral("a key path expected at the end")
                         : QStringLiteral("a key path expected, not \"%1\"").arg(m_token.text));
            names.append(m_token.text);
            advance();
            if (!isSymbol("."))
                break;
            advance();
        }
        return names.join(QLatin1Char('.'));
    }

    Op parseOperator()
    {
        static const std::pair<const char *, Op> symbols[] = {
            {"==", Op::Equal},          {"=", Op::Equal},   {"!=", Op::NotEqual},
            {"<>", Op::NotEqual},       {"<", Op::Less},    {"<=", Op::LessOrEqual},
            {"=<", Op::LessOrEqual},    {">", Op::Greater}, {">=", Op::GreaterOrEqual},
            {"=>", Op::GreaterOrEqual},
        };
        // These match only Word tokens, so a word operator added here must also be known to
        // PredicateText::isReservedWord(), or it arrives as a Name.
        static const std::pair<const char *, Op> words[] = {
            {"CONTAINS", Op::Contains},
            {"BEGINSWITH", Op::BeginsWith},
            {"ENDSWITH", Op::EndsWith},
            {"LIKE", Op::Like},
            {"IN", Op::In},
        };
        for (const auto &[symbol, op] : symbols) {
            if (isSymbol(symbol)) {
                advance();
                return op;
            }
        }
        for (const auto &[word, op] : words) {
            if (isWord(word)) {
                advance();
                return op;
            }
        }
        fail(m_token.kind == Token::Kind::End
                 ? QStringLiteral("an operator expected at the end")
                 : QStringLiteral("an operator expected, not \"%1\"").arg(m_token.text));
    }

    // Relies on m_at standing right behind "[" while that is the current token. Letters may come
    // in either case and order, "[]" means no options, and a blank inside is an error.
    Predicate::Options parseOptions()
    {
        Predicate::Options options;
        if (!isSymbol("["))
            return options;
        // The letters follow "[" directly: read them from the text, not as tokens.
        while (m_at < m_text.size() && m_text.at(m_at) != QLatin1Char(']')) {
            const QChar letter = m_text.at(m_at).toLower();
            if (letter == QLatin1Char('c'))
                options |= ValueComparison::CaseInsensitive;
            else if (letter == QLatin1Char('d'))
                options |= ValueComparison::DiacriticInsensitive;
            else
                failAt(QStringLiteral("only \"c\" and \"d\" are options"), m_at);
            ++m_at;
        }
        if (m_at >= m_text.size())
            failAt(QStringLiteral("\"]\" expected"), m_at);
        // Steps over "]" by hand, then loads the token after it to restore the lookahead.
        ++m_at;
        advance();
        return options;
    }

    QVariant parseList()
    {
        // One %@ stands for the complete list; inside braces each %@ is a single element.
        if (m_token.kind == Token::Kind::ValueArgument)
            return parseScalar();
        expectSymbol("{");
        QVariantList list;
        // "{}" is read as an empty list. A comma must be followed by a constant, so "{1,}" fails
        // in parseScalar().
        if (isSymbol("}")) {
            advance();
            return list;
        }
        while (true) {
            list.append(parseScalar());
            if (isSymbol("}")) {
                advance();
                return list;
            }
            expectSymbol(",");
        }
    }

    QVariant parseScalar()
    {
        QVariant value;
        switch (m_token.kind) {
        case Token::Kind::String:
            value = m_token.text;
            break;
        case Token::Kind::Number:
            value = number(m_token.text);
            break;
        case Token::Kind::ValueArgument:
            value = takeArgument();
            // Brings a QStringList into the same QVariantList form that a written {"a", "b"} has.
            if (value.typeId() == QMetaType::QStringList)
                value = value.toList();
            break;
        case Token::Kind::Word:
            if (isWord("YES") || isWord("TRUE")) {
                value = true;
            } else if (isWord("NO") || isWord("FALSE")) {
                value = false;
            } else if (isWord("NIL") || isWord("NULL")) {
                value = QVariant();
            } else if (isWord("CAST")) {
                // Returns directly because parseDate() has already moved past its ")"; the
                // advance() below would swallow one token more.
                return parseDate();
            } else {
                fail(QStringLiteral("a constant expected, not \"%1\"").arg(m_token.text));
            }
            break;
        default:
            fail(m_token.kind == Token::Kind::End
                     ? QStringLiteral("a constant expected at the end")
                     : QStringLiteral("a constant expected, not \"%1\"").arg(m_token.text));
        }
        advance();
        return value;
    }

    // A point or exponent makes a real, so "2.0" and "2" give different kinds of constant.
    // Integers are qint64 where they fit; 9223372036854775808, one too large, becomes quint64.
    // Anything beyond fails rather than being rounded to a real.
    QVariant number(const QString &text) const
    {
        bool ok = false;
        if (text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')) ||
            text.contains(QLatin1Char('E'))) {
            const double real = text.toDouble(&ok);
            if (!ok || !std::isfinite(real))
                fail(QStringLiteral("the number %1 is out of range").arg(text));
            return real;
        }
        const qint64 integer = text.toLongLong(&ok);
        if (ok)
            return integer;
        const quint64 large = text.toULongLong(&ok);
        if (!ok)
            fail(QStringLiteral("the number %1 is out of range").arg(text));
        return large;
    }

    // Entered on the word CAST. CAST(86400, "NSDate") is 2001-01-02 00:00 UTC; fractions and
    // negative seconds can be written too.
    QVariant parseDate()
    {
        advance();
        expectSymbol("(");
        if (m_token.kind != Token::Kind::Number)
            fail(QStringLiteral("CAST needs the seconds since 2001 first"));
        const double seconds = number(m_token.text).toDouble();
        advance();
        expectSymbol(",");
        if (m_token.kind != Token::Kind::String || m_token.text != PredicateText::dateClassName())
            fail(
                QStringLiteral("CAST makes only dates: \"%1\" expected").arg(PredicateText::dateClassName()));
        advance();
        const QDateTime date = PropertyListValue::dateFromReferenceSeconds(seconds);
        if (!date.isValid())
            fail(QStringLiteral("the date is out of range"));
        expectSymbol(")");
        return date;
    }

    // Leaves m_token on the placeholder, so the caller can still report its position and must call
    // advance() itself.
    QVariant takeArgument()
    {
        if (m_nextArgument >= m_arguments.size())
            fail(QStringLiteral("more placeholders than the %1 arguments given").arg(m_arguments.size()));
        return m_arguments.at(m_nextArgument++);
    }

    // Borrowed, not copied: text, arguments and limits must outlive the Reader.
    const QString &m_text;
    const QVariantList &m_arguments;
    const PredicateParser::Limits &m_limits;
    // The next unread character, just behind m_token.
    qsizetype m_at = 0;
    qsizetype m_nextArgument = 0;
    Token m_token;
};

} // namespace

std::optional<Predicate> PredicateParser::parse(const QString &text, const QVariantList &arguments,
                                                const Limits &limits, QString *error)
{
    // Checked before anything is read, so an overlong text costs no parsing; exactly maxLength
    // characters are still accepted.
    if (text.size() > limits.maxLength) {
        if (error)
            *error = QStringLiteral("The predicate is longer than %1 characters.").arg(limits.maxLength);
        return std::nullopt;
    }
    try {
        Reader reader(text, arguments, limits);
        return reader.parseAll();
    } catch (const Failure &failure) {
        if (error)
            *error = QStringLiteral("The predicate cannot be read at character %1: %2.")
                         .arg(failure.position + 1)
                         .arg(failure.message);
        return std::nullopt;
    }
}

} // namespace platform
