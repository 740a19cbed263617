/*
 * A host that knows nothing but the installed headers: it asks for the
 * filter descriptor, builds a document block with one character style and
 * exports it into a global memory block and into a file, then imports the
 * worked example `h1 { font: bold 14pt Arial; color: #336699 }`, wraps the
 * records in a document block unchanged and exports them again.  The same
 * source builds for Windows against the packaged DLL's import library.
 *
 * Document block (14 + 10 + 8 + 34 bytes, then the records):
 *   0   header: version 1000, 1 named section at 14, no fixed-head sections
 *   14  named section: no name, type 2, no data (10 bytes)
 *   24  style section: u32 0, u32 size (8 + 34 + records)
 *   32  style table header: h 34, a 0, b 0, record count
 *   66  the records
 * The exported record "Emphasis": 274 + 18 bytes, character style, mask 0x9
 * (face name and italic), face "Courier New", italic 1.
 */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <cssfilter/cssfilter.h>

#ifndef _WIN32
#include <unistd.h>
#endif

static const char kExpected[] =
    "Emphasis {\r\n\tfont-family: 'Courier New';\r\n\tfont-style: italic;\r\n}\r\n";

static const char kWorkedExample[] = "h1 { font: bold 14pt Arial; color: #336699 }";
/* What export makes of the imported record, kept byte for byte: the record
 * leaves the paragraph fields it does not set at 0, and export writes them. */
static const char kWorkedExampleExported[] =
    "h1 {\r\n\ttext-align: left;\r\n\twidows: 2;\r\n\torphans: 2;\r\n"
    "\tmargin: 0pt 0pt 0pt 0pt;\r\n\ttext-indent: 0pt;\r\n"
    "\tlist-style-type: disc;\r\n\tlist-style-position: inside;\r\n"
    "\tfont-family: 'Arial';\r\n\tfont-size: 14pt;\r\n\tfont-weight: bold;\r\n"
    "\tfont-style: normal;\r\n\tcolor: #336699;\r\n}\r\n";

static uint32_t get32(const uint8_t* p) {
  return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}
static void put16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
static void put32(uint8_t* p, uint32_t v) {
  put16(p, (uint16_t)v);
  put16(p + 2, (uint16_t)(v >> 16));
}

enum { kRecordsAt = 66, kRecordBlockHeader = 12 };

static HGLOBAL wrapRecords(const uint8_t* records, size_t bytes, uint16_t count) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kRecordsAt + bytes);
  uint8_t* d = block ? (uint8_t*)GlobalLock(block) : NULL;
  if (d == NULL) return NULL;
  put16(d + 0, 1000);
  put16(d + 2, 1);
  put32(d + 4, 14);
  put16(d + 14 + 2, 2);
  put32(d + 24 + 4, (uint32_t)(8 + 34 + bytes));
  put16(d + 32, 34);
  put16(d + 32 + 32, count);
  memcpy(d + kRecordsAt, records, bytes);
  GlobalUnlock(block);
  return block;
}

static HGLOBAL buildDocument(void) {
  static const char name[] = "Emphasis";
  static const char face[] = "Courier New";
  uint8_t r[274 + 18];
  size_t i;
  memset(r, 0, sizeof r);
  put32(r + 0, (uint32_t)sizeof r);
  put16(r + 4, 2);
  r[20] = 1;
  memcpy(r + 28, face, strlen(face));
  put32(r + 142, 0x40000000u);
  put32(r + 146, 0x50000000u);
  put16(r + 212, 1);
  put16(r + 246, 18);
  put32(r + 248, 0x9);
  for (i = 0; i < strlen(name); ++i) put16(r + 274 + 2 * i, (uint16_t)name[i]);
  return wrapRecords(r, sizeof r, 1);
}

static int checkInfo(void) {
  uint8_t info[56];
  memset(info, 0xEE, sizeof info);
  put32(info, 24);
  GetFilterInfo(info);
  /* 24, 900, 2000, 1, six zero bytes, 47 */
  static const uint8_t expected[24] = {24, 0, 0, 0, 0x84, 3, 0, 0, 0xD0, 7, 0, 0,
                                       1,  0, 0, 0, 0,    0, 0, 0, 0,    0, 47, 0};
  if (memcmp(info, expected, 24) != 0 || info[24] != 0xEE) {
    fprintf(stderr, "GetFilterInfo filled the wrong bytes\n");
    return 1;
  }
  return 0;
}

/* Exports the document into a global memory block and compares the text. */
static int exportMatches(HGLOBAL document, const char* expected, size_t length) {
  HGLOBAL result = NULL;
  uint32_t count = 0;
  uint16_t status = VQ_Export(document, INVALID_HANDLE_VALUE, &result, NULL, &count);
  const char* text;
  int bad;
  if (status != CSSFILTER_STATUS_OK || result == NULL) {
    fprintf(stderr, "block export gave status %u\n", status);
    return 1;
  }
  text = (const char*)GlobalLock(result);
  bad = text == NULL || count != length || GlobalSize(result) != length + 1 ||
        memcmp(text, expected, length + 1) != 0;
  if (bad) fprintf(stderr, "block export gave the wrong text:\n%.*s\n", (int)count, text ? text : "");
  GlobalUnlock(result);
  GlobalFree(result);
  return bad;
}

static int checkRoundTrip(void) {
  HGLOBAL records = NULL;
  HGLOBAL document;
  const uint8_t* block;
  uint32_t total;
  uint16_t status = VQ_Import(NULL, NULL, kWorkedExample, &records, NULL, NULL);
  int bad;
  if (status != CSSFILTER_STATUS_OK || records == NULL) {
    fprintf(stderr, "import gave status %u\n", status);
    return 1;
  }
  block = (const uint8_t*)GlobalLock(records);
  total = block ? get32(block) : 0;
  /* One record of 280 bytes ("h1" and its terminator after the fixed part). */
  if (block == NULL || total != 292 || get32(block + 4) != kRecordBlockHeader ||
      get32(block + 8) != 1 || GlobalSize(records) < total) {
    fprintf(stderr, "import gave a record block of %u bytes\n", total);
    if (block) GlobalUnlock(records);
    GlobalFree(records);
    return 1;
  }
  document = wrapRecords(block + kRecordBlockHeader, total - kRecordBlockHeader, 1);
  GlobalUnlock(records);
  GlobalFree(records);
  if (document == NULL) return 1;
  bad = exportMatches(document, kWorkedExampleExported, sizeof kWorkedExampleExported - 1);
  GlobalFree(document);
  return bad;
}

static int checkBlockExport(HGLOBAL document) {
  return exportMatches(document, kExpected, sizeof kExpected - 1);
}

static int checkFileExport(HGLOBAL document) {
#ifdef _WIN32
  (void)document;
  return 0;
#else
  FILE* file = tmpfile();
  char text[256];
  uint32_t count = 0;
  if (file == NULL) return 1;
  fputs("0123456789", file);
  fflush(file);
  uint16_t status =
      VQ_Export(document, (HANDLE)(intptr_t)fileno(file), NULL, NULL, &count);
  ssize_t n = pread(fileno(file), text, sizeof text, 0);
  fclose(file);
  if (status != CSSFILTER_STATUS_OK || count != sizeof kExpected - 1 ||
      n != (ssize_t)(10 + count) || memcmp(text, "0123456789", 10) != 0 ||
      memcmp(text + 10, kExpected, count) != 0) {
    fprintf(stderr, "file export gave status %u, %u bytes\n", status, count);
    return 1;
  }
  return 0;
#endif
}

int main(void) {
  HGLOBAL document = buildDocument();
  int failures;
  if (document == NULL) {
    fprintf(stderr, "cannot build the document block\n");
    return 1;
  }
  failures = checkInfo() + checkBlockExport(document) + checkFileExport(document);
  GlobalFree(document);
  failures += checkRoundTrip();
  if (failures == 0) printf("consumer host: export and round trip ok\n");
  return failures == 0 ? 0 : 1;
}
