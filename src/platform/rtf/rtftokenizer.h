#pragma once

#include <QByteArrayView>

namespace tarvex::rtf {

// The value of one hexadecimal digit, or -1 for any other byte (for \'hh and picture data).
int hexValue(char c);

// One lexical unit of RTF. Views point into the tokenizer's input, which outlives them.
struct Token
{
    enum class Type
    {
        End,
        GroupStart,
        GroupEnd,
        ControlWord,   // word, and parameter when hasParameter
        ControlSymbol, // symbol
        HexByte,       // byte, from \'hh
        Binary,        // data, the bytes after \binN
        Text,          // data, a run of literal bytes
    };
    Token() = default;
    Token(Type t)
        : type(t)
    {
    }

    Type type = Type::End;
    QByteArrayView data;
    int parameter = 0;
    bool hasParameter = false;
    // Longer than RTF allows: the word is unknown whatever its letters say.
    bool overlong = false;
    char symbol = 0;
    unsigned char byte = 0;
};

// Splits RTF bytes into tokens, without giving them any meaning. Line ends and NUL bytes
// are not content and never reach a token; everything else is read as far as it makes
// sense, so any input ends in a finite stream of tokens.
class Tokenizer
{
public:
    static constexpr int maxWordLength = 32;

    explicit Tokenizer(QByteArrayView input)
        : m_input(input)
    {
    }

    Token next();
    qsizetype position() const { return m_pos; }

private:
    Token controlWord();
    bool hexByte(unsigned char *byte);

    QByteArrayView m_input;
    qsizetype m_pos = 0;
};

} // namespace tarvex::rtf
