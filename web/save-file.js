// A received file handed to the browser as a download under its name.

// A saved file's address is kept this long for the browser to read it.
const SAVED_URL_MS = 60000;

export function saveFile(name, blob) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.style.display = 'none';
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), SAVED_URL_MS);
}
