// Text recognition of photos and scans runs inside the import (tesseract.js); this folder holds
// the recognition model's files and the build step that ships them with the page.

export { ocrAssets, OCR_FILES } from './ocrAssets';
