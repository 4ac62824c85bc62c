// The names of the notebook's tables, fields and indexes, and of the files that come
// with a notebook. Every part of the program and the notebook maker use these.
#pragma once

namespace notebook::schema {

// Node tree with one document blob per column (notebook file).
inline constexpr const char* kTreeTable = "g_tree_prg";
inline constexpr const char* kTreeOrderIndex = "pk_order";
inline constexpr const char* kNodeId = "pr_id";
inline constexpr const char* kNodeParent = "pr_parent";
inline constexpr const char* kNodeName = "pr_name";
inline constexpr int kNodeNameBytes = 100;
inline constexpr const char* kNodeIsGet = "isget";
inline constexpr const char* kNodeLevel = "node_level";
inline constexpr const char* kNodeFlag = "flag";
inline constexpr const char* kNodeHint = "hint";

// Column list (notebook file).
inline constexpr const char* kFieldListTable = "g_fieldlist";
inline constexpr const char* kFieldListIndex = "idx_order";
inline constexpr const char* kFieldName = "fieldname";
inline constexpr const char* kFieldOrder = "orderid";
inline constexpr const char* kFieldShown = "bshow";
inline constexpr const char* kFieldLabel = "fieldname2";
// `fieldname` holds the blob field's name followed by this many further characters.
inline constexpr int kFieldNameSuffixLength = 2;

// Configuration rows (notebook file).
inline constexpr const char* kIniTable = "y_ini";
inline constexpr const char* kIniKey = "autoid";
inline constexpr const char* kIniGroup = "igroup";
inline constexpr const char* kIniDescription = "fdesc";
inline constexpr const char* kIniValue = "fvalue";
inline constexpr const char* kIniMemo = "memo";

// Attachments (attachment store beside the notebook).
inline constexpr const char* kAttachmentTable = "g_fuj";
inline constexpr const char* kAttachmentId = "autoid";
inline constexpr const char* kAttachmentNode = "pr_id";
inline constexpr const char* kAttachmentNodeName = "pr_name";
inline constexpr const char* kAttachmentFileName = "file_name";
inline constexpr int kAttachmentFileNameBytes = 100;
inline constexpr const char* kAttachmentColumn = "lang_type";
inline constexpr const char* kAttachmentBody = "file_body";
inline constexpr const char* kAttachmentCreated = "rq_create";

// Files of the program folder and around a notebook.
inline constexpr const char* kDefaultDatabaseFile = "默认数据库.ini";
inline constexpr const char* kPlaceholderFile = "data.lic";
inline constexpr const char* kAttachmentStoreExtension = ".xdb";

}  // namespace notebook::schema
