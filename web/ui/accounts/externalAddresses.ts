// Addresses the interface opens outside the application.
import { AUTHOR_CONTACT, AUTHOR_HANDLE } from '../../shared/product';

export { AUTHOR_HANDLE };
export const AUTHOR_PROFILE_URL = `https://github.com/${AUTHOR_HANDLE}`;
export const AUTHOR_CONTACT_URL = `mailto:${AUTHOR_CONTACT}`;
export const CHATGPT_USAGE_URL = 'https://chatgpt.com/#settings/Usage';
