// Framework core: objects with run-time class information, narrow strings and
// string lists.
//
// Contract:
// - CString holds narrow UTF-8 text; it is a value type (copies are independent).
//   Indices are byte indices.
// - CStringList is a doubly linked list of strings addressed by POSITION values;
//   a POSITION stays valid until its element is removed. The block size is the
//   growth step of node allocation.
// - DECLARE_DYNAMIC / IMPLEMENT_DYNAMIC give a class its CRuntimeClass record.
#pragma once

#include <string>

#include "platform/win_types.h"

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    UINT m_wSchema;
    const CRuntimeClass* m_pBaseClass;

    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CArchive;

class CObject {
public:
    virtual const CRuntimeClass* GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CArchive& archive);

    BOOL IsKindOf(const CRuntimeClass* runtimeClass) const;

    static const CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};

#define RUNTIME_CLASS(className) (&className::class##className)

#define DECLARE_DYNAMIC(className)                                 \
public:                                                            \
    static const CRuntimeClass class##className;                   \
    const CRuntimeClass* GetRuntimeClass() const override;

#define IMPLEMENT_DYNAMIC(className, baseClassName)                                                       \
    const CRuntimeClass className::class##className = {#className, static_cast<int>(sizeof(className)), \
                                                        0xFFFF, RUNTIME_CLASS(baseClassName)};          \
    const CRuntimeClass* className::GetRuntimeClass() const { return RUNTIME_CLASS(className); }

class CString {
public:
    CString() = default;
    CString(LPCSTR text) : m_text(text ? text : "") {}
    CString(const std::string& text) : m_text(text) {}
    CString(LPCSTR text, int length) : m_text(text ? std::string(text, static_cast<std::size_t>(length)) : "") {}

    int GetLength() const { return static_cast<int>(m_text.size()); }
    BOOL IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    operator LPCSTR() const { return m_text.c_str(); }
    const std::string& str() const { return m_text; }
    char GetAt(int index) const { return m_text[static_cast<std::size_t>(index)]; }

    CString Left(int count) const;
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Right(int count) const;
    int Find(char ch) const;
    int ReverseFind(char ch) const;
    // Compares with letter case ignored for all of Unicode (simple case folding).
    int CompareNoCase(LPCSTR other) const;

    // Loads a string resource; FALSE (and empty text) when it does not exist.
    BOOL LoadString(UINT id);
    void Format(LPCSTR format, ...);

    CString& operator=(LPCSTR text);
    CString& operator+=(const CString& other);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_text + b.m_text); }
    friend bool operator==(const CString& a, const CString& b) { return a.m_text == b.m_text; }
    friend bool operator==(const CString& a, LPCSTR b) { return a.m_text == (b ? b : ""); }

private:
    std::string m_text;
};

struct POSITION_ {};
using POSITION = POSITION_*;

class CStringList : public CObject {
public:
    explicit CStringList(int nBlockSize = 10);
    ~CStringList() override;
    CStringList(const CStringList&) = delete;
    CStringList& operator=(const CStringList&) = delete;

    int GetCount() const { return m_count; }
    BOOL IsEmpty() const { return m_count == 0; }
    int GetBlockSize() const { return m_blockSize; }

    POSITION AddTail(const CString& text);
    void RemoveAll();
    POSITION GetHeadPosition() const;
    // Returns the element at pos and moves pos to the next one (null after the tail).
    CString& GetNext(POSITION& pos);
    const CString& GetNext(POSITION& pos) const;
    CString& GetAt(POSITION pos);
    const CString& GetAt(POSITION pos) const;
    void SetAt(POSITION pos, const CString& text);
    // Null when the index is out of range.
    POSITION FindIndex(int index) const;

private:
    struct Node;
    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    int m_count = 0;
    int m_blockSize;
};
