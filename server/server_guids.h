// The fixed identities of the automation server, in one place for the IDL,
// the registry resources and the code. Plain tokens, so that the IDL can use
// them as uuid(...) and the resource script can turn them into registry text.
#pragma once

#define QD_APPID_GUID 5C2112C7-73A6-4E74-B537-22EB1DC393C7
#define QD_LIBID_GUID 3D39C5C0-6795-4D3E-A0C8-57B7FE0FE8D4
#define QD_CLSID_GUID 8829645C-09B6-469D-A32E-31E673A44D1F
#define QD_IID_GUID 6143AD26-41D2-419C-8FDF-FE2058A33E8B
#define QD_IID2_GUID B7E5D0A4-2C61-4F0E-9A37-5D1C8E42F6B9

// The type library's version; the registry keeps it as text.
#define QD_TYPELIB_MAJOR 1
#define QD_TYPELIB_MINOR 1
#define QD_TYPELIB_VERSION_TEXT "1.1"

// Registry form: upper-case hexadecimal in braces, as a string literal.
#define QD_GUID_TEXT_(guid) "{" #guid "}"
#define QD_GUID_TEXT(guid) QD_GUID_TEXT_(guid)

// Member ids of IQDDiag.
#define QD_DISPID_QDDIAG 1
#define QD_DISPID_PREFIX 2
// Member ids IQDDiag2 adds.
#define QD_DISPID_ALL_REPORTS 3
#define QD_DISPID_ALL_REPORTS_JSON 4
#define QD_DISPID_CALL_TABLE 5
