// Addresses the interface opens outside the application.

export const AUTHOR_HANDLE = 'tallyfen';
export const AUTHOR_PROFILE_URL = 'https://github.com/tallyfen';
export const AUTHOR_CONTACT_URL = 'mailto:contacto@ledgora.mx';
export const CHATGPT_USAGE_URL = 'https://chatgpt.com/#settings/Usage';
