/*
 * Carries the runtime class test, the string and the string list that the framework's classes
 * build on. A type test fetches the object's class record through a virtual call, then follows the
 * base pointers up to CObject. The string's slices clamp what they are asked for and return new
 * strings, leaving the source untouched. The list is doubly linked and hands out its node pointers
 * as positions, so adding at the tail leaves earlier positions valid and RemoveAll ends them all.
 */
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/framework_core.h"
#include "platform/kernel/casefold.h"
#include "platform/resources.h"

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    // Records are compared by address, not by name, and a class counts as derived from itself.
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base) return TRUE;
    return FALSE;
}

const CRuntimeClass CObject::classCObject = {"CObject", static_cast<int>(sizeof(CObject)), 0xFFFF, nullptr};

const CRuntimeClass* CObject::GetRuntimeClass() const { return &classCObject; }

void CObject::Serialize(CArchive&) {}

BOOL CObject::IsKindOf(const CRuntimeClass* runtimeClass) const {
    return GetRuntimeClass()->IsDerivedFrom(runtimeClass);
}

CString CString::Left(int count) const {
    if (count <= 0) return CString();
    // substr stops at the end of the text, so Left(10) of "abc" is "abc".
    return CString(m_text.substr(0, static_cast<std::size_t>(count)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
    if (first < 0) first = 0;
    // substr throws when the start lies past the end, so that case leaves here. A negative start
    // becomes 0 without shortening the count: Mid(-2, 3) of "abcd" is "abc".
    if (first >= GetLength() || count <= 0) return CString();
    return CString(m_text.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Right(int count) const {
    if (count <= 0) return CString();
    // Keeps the subtraction below from wrapping around, as it is unsigned.
    if (count >= GetLength()) return *this;
    return CString(m_text.substr(m_text.size() - static_cast<std::size_t>(count)));
}

int CString::Find(char ch) const {
    const auto at = m_text.find(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::ReverseFind(char ch) const {
    const auto at = m_text.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

int CString::CompareNoCase(LPCSTR other) const { return platform::CompareIgnoringCase(m_text, other ? other : ""); }

BOOL CString::LoadString(UINT id) {
    char buffer[4096];
    const int length = LoadStringA(nullptr, id, buffer, static_cast<int>(sizeof buffer));
    // A length of 0 leaves the string empty and returns FALSE, on which AfxWinInit falls back to
    // the executable's name.
    m_text.assign(buffer, static_cast<std::size_t>(length));
    return length > 0;
}

void CString::Format(LPCSTR format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so it gets a copy and the writing pass keeps
    // the original.
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One byte more than the text for the terminator: "%d" with 125 measures 3 and needs 4. A
    // failed measurement gives an empty string. An argument may point into this string's own text,
    // which changes only after formatting.
    std::vector<char> buffer(static_cast<std::size_t>(length > 0 ? length : 0) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    m_text.assign(buffer.data(), static_cast<std::size_t>(length > 0 ? length : 0));
}

CString& CString::operator=(LPCSTR text) {
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator+=(const CString& other) {
    m_text += other.m_text;
    return *this;
}

CString& CString::operator+=(char ch) {
    m_text += ch;
    return *this;
}

// Deriving from POSITION_ lets a node serve as a POSITION and be cast back without a lookup.
struct CStringList::Node : POSITION_ {
    Node* next = nullptr;
    Node* prev = nullptr;
    CString data;
};

CStringList::CStringList(int nBlockSize) : m_blockSize(nBlockSize > 0 ? nBlockSize : 10) {}

CStringList::~CStringList() { RemoveAll(); }

POSITION CStringList::AddTail(const CString& text) {
    Node* node = new Node;
    node->data = text;
    node->prev = m_tail;
    if (m_tail)
        m_tail->next = node;
    else
        m_head = node;
    m_tail = node;
    ++m_count;
    return node;
}

void CStringList::RemoveAll() {
    for (Node* node = m_head; node;) {
        Node* next = node->next;
        delete node;
        node = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
}

POSITION CStringList::GetHeadPosition() const { return m_head; }

CString& CStringList::GetNext(POSITION& pos) {
    // The position must not be null. After the last node it becomes null, which ends a caller's
    // loop.
    Node* node = static_cast<Node*>(pos);
    pos = node->next;
    return node->data;
}

const CString& CStringList::GetNext(POSITION& pos) const {
    const Node* node = static_cast<const Node*>(pos);
    pos = node->next;
    return node->data;
}

CString& CStringList::GetAt(POSITION pos) { return static_cast<Node*>(pos)->data; }

const CString& CStringList::GetAt(POSITION pos) const { return static_cast<const Node*>(pos)->data; }

void CStringList::SetAt(POSITION pos, const CString& text) { static_cast<Node*>(pos)->data = text; }

POSITION CStringList::FindIndex(int index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* node = m_head;
    while (index-- > 0) node = node->next;
    return node;
}
