/*
 * A host that knows nothing but the installed headers: it asks for the
 * filter descriptor, builds a document block with one character style and
 * exports it into a global memory block and into a file.
 *
 * Document block (358 bytes):
 *   0   header: version 1000, 1 named section at 14, no fixed-head sections
 *   14  named section: no name, type 2, no data (10 bytes)
 *   24  style section: u32 0, u32 size 334
 *   32  style table header: h 34, a 0, b 0, 1 record
 *   66  record "Emphasis": 274 + 18 bytes, character style, mask 0x9
 *       (face name and italic), face "Courier New", italic 1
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

static void put16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
static void put32(uint8_t* p, uint32_t v) {
  put16(p, (uint16_t)v);
  put16(p + 2, (uint16_t)(v >> 16));
}

static HGLOBAL buildDocument(void) {
  static const char name[] = "Emphasis";
  static const char face[] = "Courier New";
  const size_t recordAt = 66, recordSize = 274 + 18, size = 66 + 274 + 18;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  uint8_t* d = block ? (uint8_t*)GlobalLock(block) : NULL;
  size_t i;
  if (d == NULL) return NULL;
  put16(d + 0, 1000);
  put16(d + 2, 1);
  put32(d + 4, 14);
  put16(d + 14 + 2, 2);
  put32(d + 24 + 4, (uint32_t)(8 + 34 + recordSize));
  put16(d + 32, 34);
  put16(d + 32 + 32, 1);
  uint8_t* r = d + recordAt;
  put32(r + 0, (uint32_t)recordSize);
  put16(r + 4, 2);
  r[20] = 1;
  memcpy(r + 28, face, strlen(face));
  put32(r + 142, 0x40000000u);
  put32(r + 146, 0x50000000u);
  put16(r + 212, 1);
  put16(r + 246, 18);
  put32(r + 248, 0x9);
  for (i = 0; i < strlen(name); ++i) put16(r + 274 + 2 * i, (uint16_t)name[i]);
  GlobalUnlock(block);
  return block;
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

static int checkBlockExport(HGLOBAL document) {
  HGLOBAL result = NULL;
  uint32_t count = 0;
  uint16_t status = VQ_Export(document, INVALID_HANDLE_VALUE, &result, NULL, &count);
  if (status != CSSFILTER_STATUS_OK || result == NULL) {
    fprintf(stderr, "block export gave status %u\n", status);
    return 1;
  }
  const char* text = (const char*)GlobalLock(result);
  int bad = count != sizeof kExpected - 1 || GlobalSize(result) != sizeof kExpected ||
            memcmp(text, kExpected, sizeof kExpected) != 0;
  GlobalUnlock(result);
  GlobalFree(result);
  if (bad) fprintf(stderr, "block export gave the wrong text\n");
  return bad;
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
  if (failures == 0) printf("consumer host: export ok\n");
  return failures == 0 ? 0 : 1;
}
