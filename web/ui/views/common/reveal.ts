// Taking the user to one element of a view that may not be drawn yet: once it is on the page it
// is scrolled into the middle, receives the focus (so that keyboard and screen-reader users land
// on it too) and is outlined for a moment.

const WAIT_FRAMES = 60;
const OUTLINE_MS = 2400;

/** A page id for a record's id, which may hold any character: the same record always gets the same id. */
export function placeId(prefix: string, id: string): string {
  return `${prefix}-${id.replace(/[^A-Za-z0-9_-]/g, (character) => `_${character.codePointAt(0)!.toString(16)}`)}`;
}

/** Calls `then` with the element once `find` gives it, or gives up after about a second. */
function whenShown(find: () => HTMLElement | null, then: (element: HTMLElement) => void): void {
  let left = WAIT_FRAMES;
  const attempt = () => {
    const element = find();
    if (element) then(element);
    else if (left-- > 0) requestAnimationFrame(attempt);
  };
  requestAnimationFrame(attempt);
}

/** Scrolls an element that is about to be drawn (a list just opened) to the top of the view. */
export function scrollIntoViewWhenShown(id: string): void {
  whenShown(() => document.getElementById(id), (element) => element.scrollIntoView({ block: 'start', behavior: 'smooth' }));
}

export function revealWhenShown(find: () => HTMLElement | null): void {
  whenShown(find, (element) => {
    if (!element.hasAttribute('tabindex') && !element.matches('a[href], button, input, select, textarea')) element.setAttribute('tabindex', '-1');
    element.scrollIntoView({ block: 'center' });
    element.focus({ preventScroll: true });
    element.classList.add('revealed');
    window.setTimeout(() => element.classList.remove('revealed'), OUTLINE_MS);
  });
}

export const revealById = (id: string): void => revealWhenShown(() => document.getElementById(id));
