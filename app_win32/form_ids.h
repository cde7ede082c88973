// The control identifiers of the form "TFORM1", shared by its resource
// script and the code. The compare and exit buttons carry the identifiers
// that Enter and Esc send, so that the dialog manager's keys press them.
#pragma once

#define IDC_LABEL1 101
#define IDC_LABEL2 102
#define IDC_FILE1 103
#define IDC_FILE2 104
#define IDC_LOG_VIEW 105
#define IDC_EXECUTE_BUTTON 1 /* IDOK */
#define IDC_CANCEL_BUTTON 2  /* IDCANCEL */
#define IDC_FILE_1_REF 106
#define IDC_FILE_2_REF 107
